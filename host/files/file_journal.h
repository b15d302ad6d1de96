// Taking back the files a session wrote for good: the library parts the add-on saved over
// themselves or created. The first write of each file keeps what was there before it (its
// bytes, or that there was nothing), so that a session that ends in failure puts every such
// file back as it found it.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace standin {

class FileJournal {
 public:
  // Keeps what is at path now, once per file (links resolved), before a write replaces it.
  // False with problem when an existing file cannot be read: it must then not be written.
  bool keep(const std::string& path, std::string& problem);
  // Puts every kept file back as it was, the last written first, and forgets them: a file
  // that did not exist is removed. False with problem naming each file that could not be put
  // back (the others are back).
  bool restore(std::string& problem);
  // Forgets the kept files: their writes stand.
  void forget();
  // Whether any file is kept.
  bool empty() const { return kept_.empty(); }

 private:
  struct Kept {
    std::string path;
    bool existed = false;
    std::string bytes;
  };
  std::vector<Kept> kept_;
  std::unordered_set<std::string> paths_;
};

}  // namespace standin
