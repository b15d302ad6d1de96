/*
 * Records, for each file, its bytes or its absence as they were before its first write, in the
 * order of those writes; restore undoes them newest first. paths_ makes a second keep of the same
 * file do nothing, so the state before the first write is the one kept. Entries are keyed by the
 * path replacedFile gives, so two names for one file share one entry.
 */
#include "host/files/file_journal.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/files/file_replace.h"

namespace standin {

bool FileJournal::keep(const std::string& path, std::string& problem) {
  std::string file = replacedFile(path);
  // Already kept: later writes must not replace the state kept before the first one.
  if (paths_.count(file)) return true;
  Kept kept;
  kept.path = file;
  Replaceable what = replaceable(file);
  if (what == Replaceable::file || what == Replaceable::readOnly) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    // Nothing is kept for a file that cannot be read, and false tells the caller not to write it.
    if (!in || in.bad()) {
      problem = file + ": cannot be read to be kept";
      return false;
    }
    kept.existed = true;
    kept.bytes = bytes.str();
  } else if (what == Replaceable::notRegular) {
    problem = file + ": " + replaceableProblem(what);
    return false;
  }
  // Any other kind leaves existed false, so restore removes whatever is then at the path.
  paths_.insert(file);
  kept_.push_back(std::move(kept));
  return true;
}

bool FileJournal::restore(std::string& problem) {
  bool ok = true;
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
    std::string error;
    if (it->existed) {
      if (writeFileReplacing(it->path, it->bytes, true, error)) continue;
    } else {
      std::error_code code;
      // Removing a path where nothing exists reports no error, so a kept file that was never
      // created counts as put back.
      std::filesystem::remove(it->path, code);
      if (!code) continue;
      error = it->path + ": " + code.message();
    }
    problem += (problem.empty() ? "" : "; ") + error;
    ok = false;
  }
  // The entries are forgotten even when some could not be put back, so a second restore does
  // nothing.
  forget();
  return ok;
}

void FileJournal::forget() {
  kept_.clear();
  paths_.clear();
}

}  // namespace standin
