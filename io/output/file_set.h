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

}  // namespace varnolix
