#include "platform/app_state.h"

namespace Platform {

AppState& AppState::Get() {
  static AppState state;
  return state;
}

}  // namespace Platform
