#pragma once
// Reading what a run left behind: its summary line and its screenshots.

#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "platform/sdl/frame_capture.h"

namespace qbtest {

/// The last non-empty line of `text` as JSON; a discarded value when it is none.
inline nlohmann::json LastLine(const std::string& text) {
  std::istringstream in(text);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;
  }
  return nlohmann::json::parse(last, nullptr, false);
}

/// A PNG as RGBA pixels; empty, with a test failure, when it cannot be read.
inline engine::FramePixels LoadPng(const std::filesystem::path& file) {
  engine::FramePixels picture;
  int channels = 0;
  unsigned char* png = stbi_load(file.string().c_str(), &picture.size.width, &picture.size.height, &channels, 4);
  EXPECT_NE(png, nullptr) << file;
  if (png) picture.rgba.assign(png, png + static_cast<std::size_t>(picture.size.width) * static_cast<std::size_t>(picture.size.height) * 4);
  stbi_image_free(png);
  return picture;
}

}  // namespace qbtest
