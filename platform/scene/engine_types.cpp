/*
 * Fills a TypeRegistry with the engine's component classes and its material asset, each under the
 * name scene data uses. Most classes are read through their own EditorFields; the three registered
 * with RendererFields go through that function instead, which handles the material list first.
 */
#include "platform/scene/engine_types.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/skybox.h"
#include "platform/render/virtual_camera.h"
#include "platform/scene/enum_table.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace engine {

namespace {

// The renderer's materials sit behind setters, so its field goes through a copy.
template <class R>
void RendererFields(R& renderer, FieldReader& reader) {
  // When the "materials" key is absent the reader leaves this copy alone, so the setter below puts
  // the same list back.
  std::vector<MaterialPtr> materials = renderer.SharedMaterials();
  reader("materials", materials);
  renderer.SetSharedMaterials(std::move(materials));
  // Derived renderers add their own fields through the same reader, so "materials" and those names
  // all count as known when unknown keys are reported.
  if constexpr (!std::is_same_v<R, Renderer>) renderer.EditorFields(reader);
}

}  // namespace

void RegisterEngineTypes(TypeRegistry& r) {
  // The registry emplaces by name, so a second registration under a name already taken is ignored
  // and the first one stays.
  r.AddComponent<Camera>("Camera");
  r.AddComponent<Skybox>("Skybox");
  r.AddComponent<MeshFilter>("MeshFilter");
  r.AddComponent<Renderer>("Renderer", &RendererFields<Renderer>);
  r.AddComponent<ParticleSystem>("ParticleSystem", &RendererFields<ParticleSystem>);
  r.AddComponent<LineRenderer>("LineRenderer", &RendererFields<LineRenderer>);
  r.AddComponent<VirtualCamera>("VirtualCamera");
  r.AddComponent<Canvas>("Canvas");
  r.AddComponent<RectTransform>("RectTransform");
  r.AddComponent<Image>("Image");
  r.AddComponent<Label>("Label");
  r.AddComponent<Button>("Button");
  r.AddComponent<EventSystem>("EventSystem");
  r.AddComponent<Rigidbody>("Rigidbody");
  r.AddComponent<BoxCollider>("BoxCollider");
  r.AddComponent<SphereCollider>("SphereCollider");
  r.AddAsset<Material>("Material");
}

}  // namespace engine
