/*
 * Maps enumerators to the names scene data uses, one table per enum. FieldReader picks the table
 * by the type of the field, then searches it from the front by name or by integer value. An enum
 * with a table accepts only the values listed in it, so an enumerator left out is refused both by
 * name and by number.
 */
#pragma once
// Names of enumerators for scene data, so a designer writes "OutQuad" rather than 2.
// A layer that owns an enum specialises EnumTable next to the registrations that read it:
//   template <> struct engine::EnumTable<Ease> {
//     static constexpr EnumEntry<Ease> kEntries[] = {{"Linear", Ease::Linear}, ...};
//   };

#include <string_view>

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/ease.h"
#include "platform/ui/canvas.h"

namespace engine {

template <class E>
struct EnumEntry {
  // Compared exactly, case included: "linear" does not match "Linear".
  std::string_view name;
  E value;
};

/// Without a specialisation an enum is read as its integer.
template <class E>
struct EnumTable;

// The primary template is only declared, so this is false for an enum without a table. A
// specialisation must be visible before the first field of that enum is read, or the reader would
// treat it as a plain integer.
template <class E>
concept NamedEnum = requires { EnumTable<E>::kEntries; };

template <>
struct EnumTable<Ease> {
  static constexpr EnumEntry<Ease> kEntries[] = {{"Linear", Ease::Linear},   {"InQuad", Ease::InQuad},
                                                 {"OutQuad", Ease::OutQuad}, {"InBack", Ease::InBack},
                                                 {"OutBack", Ease::OutBack}, {"InOutSine", Ease::InOutSine}};
};

// "Linear" is also an Ease name; the two cannot clash because each field searches only the table
// of its own type.
template <>
struct EnumTable<FogMode> {
  static constexpr EnumEntry<FogMode> kEntries[] = {{"Linear", FogMode::Linear},
                                                    {"Exponential", FogMode::Exponential},
                                                    {"ExponentialSquared", FogMode::ExponentialSquared}};
};

template <>
struct EnumTable<RenderMode> {
  static constexpr EnumEntry<RenderMode> kEntries[] = {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                                       {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                                       {"WorldSpace", RenderMode::WorldSpace}};
};

// The names also make up the error text, in this order: "Depth" gives `unknown value "Depth" (one
// of Skybox, SolidColor)`.
template <>
struct EnumTable<CameraClearFlags> {
  static constexpr EnumEntry<CameraClearFlags> kEntries[] = {{"Skybox", CameraClearFlags::Skybox},
                                                             {"SolidColor", CameraClearFlags::SolidColor}};
};

template <>
struct EnumTable<PrimitiveMesh> {
  static constexpr EnumEntry<PrimitiveMesh> kEntries[] = {{"Cube", PrimitiveMesh::Cube},
                                                          {"Sphere", PrimitiveMesh::Sphere},
                                                          {"Cylinder", PrimitiveMesh::Cylinder},
                                                          {"Quad", PrimitiveMesh::Quad}};
};

template <>
struct EnumTable<ParticleFacing> {
  static constexpr EnumEntry<ParticleFacing> kEntries[] = {{"Billboard", ParticleFacing::Billboard},
                                                           {"AlongDirection", ParticleFacing::AlongDirection}};
};

}  // namespace engine
