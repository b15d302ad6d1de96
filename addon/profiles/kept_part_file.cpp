/*
 * Keeps a part file's bytes, read once on construction, so restore() can rewrite them.
 */
#include "profiles/kept_part_file.h"

#include "storage/data_file.h"

namespace varnholt {

KeptPartFile::KeptPartFile(const lunvik::CadString& location) : location_(location) {
  // With an empty location or a failed read, kept_ stays false and restore() returns false.
  kept_ = !location_.empty() && lunvik::DataFile(location_).readAll(bytes_);
}

bool KeptPartFile::restore() const {
  if (!kept_) return false;
  std::string now;
  // A file already matching is left untouched.
  if (lunvik::DataFile(location_).readAll(now) && now == bytes_) return true;
  lunvik::DataFile file(location_);
  if (!file.openForReplacing()) return false;
  if (!file.write(bytes_.data(), bytes_.size())) {
    file.discard();
    return false;
  }
  return file.close();
}

}  // namespace varnholt
