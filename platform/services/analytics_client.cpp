/*
 * Turns a progression status into its lowercase event word; a value outside the enum becomes
 * "start".
 */
#include "platform/services/analytics_client.h"

namespace engine {

std::string_view ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  return "start";
}

}  // namespace engine
