#include "platform/render/camera_brain.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/camera.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace engine {
namespace {

// Smoothstep: slow out of the old pose, slow into the new one.
float EaseInOut(float t) { return t * t * (3.0f - 2.0f * t); }

CameraPose Mix(const CameraPose& from, const CameraPose& to, float t) {
  return {glm::mix(from.position, to.position, t), glm::slerp(from.rotation, to.rotation, t),
          from.fieldOfView + (to.fieldOfView - from.fieldOfView) * t};
}

}  // namespace

CameraBrain::CameraBrain(World& world) : _world(world) {
  _world.JoinStage(FrameStage::AfterLateUpdate, *this);
}

void CameraBrain::SetOutputCamera(Camera* camera) { _camera = camera; }

void CameraBrain::_Add(VirtualCamera& camera) { _cameras.push_back({&camera, ++_activations}); }

void CameraBrain::_Remove(VirtualCamera& camera) {
  std::erase_if(_cameras, [&](const Entry& e) { return e.camera == &camera; });
}

VirtualCamera* CameraBrain::_Choose() const {
  const Entry* best = nullptr;
  for (const Entry& e : _cameras) {
    if (best == nullptr || e.camera->priority > best->camera->priority ||
        (e.camera->priority == best->camera->priority && e.activation > best->activation)) {
      best = &e;
    }
  }
  return best != nullptr ? best->camera : nullptr;
}

void CameraBrain::RunStage(FrameStage stage) {
  if (stage != FrameStage::AfterLateUpdate) return;
  // The enabled cameras are kept in a registry, so looking for the main one is cheap.
  if (!_camera) _camera = Camera::Main(_world);
  VirtualCamera* live = _Choose();
  if (live == nullptr) {
    _live.Reset();
    _blending = false;
    _hasOutput = false;
    return;
  }
  if (live != _live.Get()) {
    // The first camera is cut to; a later change blends from whatever was on screen, which
    // may itself be the middle of a blend.
    _live = live;
    _from = _output;
    _blendElapsed = 0.0f;
    _blending = _hasOutput && blendTime > 0.0f;
  }
  _hasOutput = true;
  const CameraPose target = live->State();
  if (_blending) {
    _blendElapsed += _world.time().deltaTime;
    if (_blendElapsed >= blendTime) {
      _blending = false;
      _output = target;
    } else {
      _output = Mix(_from, target, EaseInOut(std::clamp(_blendElapsed / blendTime, 0.0f, 1.0f)));
    }
  } else {
    _output = target;
  }
  if (Camera* camera = _camera.Get()) {
    camera->transform().SetPositionAndRotation(_output.position, _output.rotation);
    camera->fieldOfView = _output.fieldOfView;
  }
}

}  // namespace engine
