/*
 * Implements the shared defaults helpers: reading defaults and file names from the add-on's string
 * lists, locating and writing a package's default file in the preferences folder, and choosing
 * between that file and the embedded document. A package reads into a fresh instance with
 * readDefaultDocument. acceptDefaults then raises whatever alert the outcome calls for and tells
 * whether the package should take what was read.
 */
#include "prefs/prefs_defaults.h"

#include <string>

#include "platform/resource_module.h"
#include "runtime/addon.h"
#include "runtime/alert.h"
#include "runtime/environment.h"
#include "storage/shipping_text.h"
#include "storage/xml_reader.h"
#include "storage/xml_writer.h"

namespace varnholt {

namespace {

// The error list and its message for a default file that does not read.
constexpr int32_t kErrorStrings = 32524;
constexpr int32_t kUnreadableDefaultsError = 25;
constexpr int32_t kDefaultsFolderLostWarning = 31;

// A defaults message of the error list followed by the default file's name.
lunvik::CadString defaultsMessage(int32_t errorIndex, int32_t nameIndex, const char* fallbackName) {
  // For the name Default Joints this gives the message followed by (Default Joints.xml).
  lunvik::CadString text = lunvik::Environment::instance().string(kErrorStrings, errorIndex);
  text += " (";
  text += defaultText(kPrefsDefaultStrings, nameIndex, fallbackName);
  text += ".xml)";
  return text;
}

}  // namespace

double defaultNumber(int32_t index, double fallback) {
  const lunvik::CadString text = lunvik::Environment::instance().string(kPrefsDefaultStrings, index);
  double value = fallback;
  if (!lunvik::scanDouble(text.c_str(), text.size(), value)) return fallback;
  return value;
}

lunvik::CadString defaultText(int32_t list, int32_t index, const char* fallback) {
  lunvik::CadString text = lunvik::Environment::instance().string(list, index);
  return text.empty() ? lunvik::CadString(fallback) : text;
}

bool translateFieldKey(lunvik::CadString& key, const PrefsField* fields, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Entries without a legacy key are skipped, and the first matching entry wins.
    if (fields[i].legacyKey && key == fields[i].legacyKey) {
      key = fields[i].tag;
      return true;
    }
  }
  return false;
}

std::unique_ptr<lunvik::DataFile> userDefaultFile(int32_t nameIndex, const char* fallbackName, bool* folderFailed) {
  lunvik::Addon* addon = lunvik::theAddon();
  // Without an add-on the result is null and folderFailed is not touched.
  if (!addon) return nullptr;
  std::unique_ptr<lunvik::CadString> folder = addon->preferencesFolder(folderFailed);
  if (!folder || folder->empty()) return nullptr;
  lunvik::CadString path = *folder;
  const char last = path[path.size() - 1];
  if (last != '\\' && last != '/') path += '\\';
  path += defaultText(kPrefsDefaultStrings, nameIndex, fallbackName);
  path += ".xml";
  return std::make_unique<lunvik::DataFile>(path, kDefaultFileType, kDefaultFileCreator);
}

bool writeDocument(lunvik::Shipping& package, lunvik::DataFile& file) {
  // The old file stays whole until the new one is complete.
  if (!file.openForReplacing()) return false;
  lunvik::XMLWriter writer;
  if (!writer.write(package, file, true)) {
    file.discard();
    return false;
  }
  return file.close();
}

bool readDocument(lunvik::Shipping& package, lunvik::DataFile& file) {
  std::string text;
  // The text is parsed even when readAll fails; true needs both steps to succeed.
  const bool gotText = file.readAll(text);
  // Whatever part of the text reads stays in package, even when the file breaks off.
  const bool read = lunvik::XMLReader().read(package, text.data(), text.size());
  return gotText && read;
}

DefaultsSource readDefaultDocument(lunvik::Shipping& package, int32_t nameIndex, const char* fallbackName,
                                   int32_t resourceId) {
  bool folderFailed = false;
  std::unique_ptr<lunvik::DataFile> file = userDefaultFile(nameIndex, fallbackName, &folderFailed);
  // No file object and no host failure means there is no add-on or no folder at all, so nothing is
  // read.
  if (!file && !folderFailed) return DefaultsSource::noFolder;
  // The user's file replaces the embedded defaults; an empty one is no list of defaults.
  if (file && file->exists()) {
    int64_t bytes = 0;
    // A size that cannot be obtained, or a size of zero, counts as damaged without any reading.
    if (!file->size(bytes) || bytes == 0) return DefaultsSource::damaged;
    return readDocument(package, *file) ? DefaultsSource::userFile : DefaultsSource::damaged;
  }
  auto document = lunvik::Environment::instance().resource(platform::kResourceFile, resourceId);
  // The embedded text is read whatever it holds, and its read result is not reported, so a bad
  // embedded document still counts as embedded or folderLost.
  if (document && !document->empty())
    lunvik::XMLReader().read(package, reinterpret_cast<const char*>(document->data()), document->size());
  // A file object here names a user's file that does not exist; without one, the folder lookup
  // failed.
  return file ? DefaultsSource::embedded : DefaultsSource::folderLost;
}

void reportUnreadableDefaults(int32_t nameIndex, const char* fallbackName) {
  lunvik::ErrorAlert().show(defaultsMessage(kUnreadableDefaultsError, nameIndex, fallbackName));
}

void reportDefaultsFolderLost(int32_t nameIndex, const char* fallbackName) {
  lunvik::WarnAlert().show(defaultsMessage(kDefaultsFolderLostWarning, nameIndex, fallbackName));
}

// For example, a user's file that read but listed nothing shows an alert and returns false. A lost
// folder shows a warning yet returns true, and a missing folder returns false silently.
bool acceptDefaults(DefaultsSource source, bool listed, int32_t nameIndex, const char* fallbackName) {
  switch (source) {
    case DefaultsSource::damaged:
      reportUnreadableDefaults(nameIndex, fallbackName);
      return false;
    case DefaultsSource::userFile:
      if (listed) return true;
      reportUnreadableDefaults(nameIndex, fallbackName);
      return false;
    case DefaultsSource::folderLost:
      reportDefaultsFolderLost(nameIndex, fallbackName);
      return true;
    case DefaultsSource::embedded:
      return true;
    case DefaultsSource::noFolder:
      return false;
  }
  // Reached only for values outside the enumerators.
  return false;
}

}  // namespace varnholt
