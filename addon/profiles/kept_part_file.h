// A library part's file as it was before a command writes the part, to be put back byte for
// byte should the command stop half way: the host writes a part over itself a section at a
// time, and a command may need to take back a save that went through.
#pragma once

#include <string>

#include "runtime/cad_string.h"

namespace varnholt {

// The bytes of one part file, read when it is made.
class KeptPartFile {
 public:
  // Reads the file at location (a part's location; empty: nothing is kept).
  explicit KeptPartFile(const lunvik::CadString& location);
  // True when the file's bytes were read.
  bool kept() const { return kept_; }
  // Writes the kept bytes back, whole or not at all, when the file now differs; true when the
  // file is as it was.
  bool restore() const;

 private:
  lunvik::CadString location_;
  std::string bytes_;
  bool kept_ = false;
};

}  // namespace varnholt
