// The object names of a form's controls. The forms and the code call the
// controls by what they are (MinX, SheetList, GenerateButton); at run time
// each control takes the name the window's behaviour is described with
// (RzNumericEdit5, RzCheckList3, RzBitBtn1), which tests, UI automation and
// the kept inputs of earlier sessions find it by.
#pragma once

#include <initializer_list>
#include <vector>

class QWidget;

namespace varnolix {

struct TControlName {
  const char* Form;    // the name in the form (and in Ui::… of the code)
  const char* Object;  // the object name it takes at run time
};

// Gives every control of Root named in the form as Names says its object
// name. Call it right after setupUi, before anything copies an object name.
void NameControls(QWidget& Root, std::initializer_list<TControlName> Names);

}  // namespace varnolix
