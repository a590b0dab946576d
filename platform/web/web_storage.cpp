/*
 * Forwards storage sync requests to the page's JavaScript.
 */
#include "platform/web/web_storage.h"

#include <emscripten/emscripten.h>

namespace engine {

void RequestStorageSync() {
  // Without the hook on Module, the request does nothing.
  EM_ASM({
    if (Module['qbSyncStorage']) Module['qbSyncStorage']();
  });
}

}  // namespace engine
