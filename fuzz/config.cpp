// The configuration resource as the game reads it at start-up: through the resource folder's
// safe read, then into its record.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/game_base_config.h"
#include "platform/json_record.h"
#include "platform/resources.h"
#include "shell/game_manager.h"

namespace {

namespace fs = std::filesystem;

// A resource folder of its own, holding the one file each input is written to.
struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "qb_fuzz_config_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern;
    file = root / (std::string(Vellmark::Managers::GameManager::kConfigPath) + ".json");
    fs::create_directories(file.parent_path());
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path root, file;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Folder folder;
  std::ofstream(folder.file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const engine::TextResource text = engine::Resources(folder.root).LoadText(Vellmark::Managers::GameManager::kConfigPath);
  if (!text) return 0;
  Config::GameBaseConfig config;
  if (engine::FromJsonText(config, text.text) && engine::ToFiniteJsonText(config).empty()) std::abort();
  return 0;
}
