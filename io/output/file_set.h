// A set of files named by one stem (a Shapefile's .shp, .shx, .dbf …),
// written whole or not at all.
//
// The new files are written into a temporary folder beside the target and
// moved into place together by Commit(): the files of an earlier set of the
// name are moved aside first, every part the set may have (Parts) included,
// so that no stale .prj or index of the earlier set stays beside the new one;
// when a rename fails the new files are taken away and the earlier ones come
// back. Writers of one set take turns (a lock file beside it). Until Commit()
// nothing is put in place, and the destructor removes what was written.
#pragma once

#include <string>
#include <vector>

namespace varnolix {

class TFileSet {
 public:
  // Path names the main file, whose extension is Parts.front() (any case).
  // Throws TIoError ("无法写入文件 …：…") for a target that is not a regular
  // file, a wrong extension, an existing part the user may not write, or a
  // temporary folder that cannot be made.
  TFileSet(const std::string& Path, std::vector<std::string> Parts);
  ~TFileSet();
  TFileSet(const TFileSet&) = delete;
  TFileSet& operator=(const TFileSet&) = delete;

  // Where to write the part of extension Ext (one of Parts) until Commit().
  std::string PartPath(const std::string& Ext) const;
  // The main file, links resolved, for messages.
  const std::string& Target() const { return Target_; }
  // Moves the parts written into place. Throws TIoError.
  void Commit();
  [[noreturn]] void Fail(const std::string& What) const;

 private:
  void MoveIntoPlace();
  void Discard() noexcept;

  std::string Target_;
  std::string TempDir_;
  std::string Stem_;
  std::vector<std::string> Parts_;
  std::vector<std::string> Listed_;  // files inside TempDir_ listed for removal on a signal
};

// A temporary folder beside Target (".name.XXXXXX"), listed for removal on
// an interrupting signal together with the files Inside it will hold (their
// paths added to Listed), before a signal can see any of them unlisted.
// Empty, with errno set, when it cannot be made.
std::string MakeListedFolder(const std::string& Target, const std::vector<std::string>& Inside,
                             std::vector<std::string>& Listed);

// Moves the parts (Parts, by extension) of a set written in TempDir into
// place beside Target, as TFileSet::Commit does; the earlier files go to
// TempDir/earlier and come back when a rename fails. Paths it leaves inside
// TempDir are added to Listed (listed for removal on a signal). Throws
// TIoError ("无法写入文件 Target：…").
void MoveSetIntoPlace(const std::string& Target, const std::string& TempDir, const std::vector<std::string>& Parts,
                      std::vector<std::string>& Listed);

// A file that replaces Earlier gets the permissions Earlier had.
void KeepModeOf(const std::string& Earlier, const std::string& Fresh);

}  // namespace varnolix
