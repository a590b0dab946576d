#pragma once
// Stored progress in the browser: the folder storage.js mounts on IndexedDB.

namespace engine {

/// Where the page keeps its progress; the settings file goes here.
inline constexpr const char* kWebDataDir = "/data";

/// Writes the folder back to IndexedDB soon (asynchronously; requests made while one is
/// running are folded into one more).
void RequestStorageSync();

}  // namespace engine
