/*
 * Writes small JSON scenes, prefabs and data assets into a temporary folder, loads them through an
 * AssetDatabase and checks the objects built or the error text. The registry links the class names
 * in JSON to the test types, whose EditorFields methods name their fields. A loaded scene or
 * prefab is only a description; a World turns it into live objects. Later tests feed in broken,
 * looping, very deep or oversized input and expect a refusal that says where the fault lies.
 */
#include "platform/scene/asset_database.h"

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/world.h"
#include "tests/support/temp_dir.h"

namespace engine {

// Kept outside the unnamed namespace with its EnumTable, because a template specialisation has to
// stand in a namespace that encloses the template.
enum class Kind { Slow = 0, Fast = 1 };
template <>
struct EnumTable<Kind> {
  // Gives the JSON spelling of each value. The unknown value error lists the names in this order.
  static constexpr EnumEntry<Kind> kEntries[] = {{"Slow", Kind::Slow}, {"Fast", Kind::Fast}};
};

namespace {

using ::testing::HasSubstr;

// The defaults matter: data/tuning.json sets power and kind but not rate, which therefore stays
// 0.5.
struct Tuning {
  int power = 1;
  float rate = 0.5f;
  Kind kind = Kind::Slow;
  // The visitor receives each field by reference under its JSON name. A key in the file that is
  // not listed here is reported as an unknown field, as "pow" is further down.
  template <class V>
  void EditorFields(V& v) {
    v("power", power);
    v("rate", rate);
    v("kind", kind);
  }
};

// Used as a nested value inside Gun, alone and in a vector, and registered as an asset class in
// one test.
struct Curve {
  glm::vec2 point{0.0f};
  std::vector<int> steps;
  template <class V>
  void EditorFields(V& v) {
    v("point", point);
    v("steps", steps);
  }
};

// Has no fields and no EditorFields. It is the other component class that reference checks need to
// tell from Gun.
class Marker : public Component {};

// Brings together the kinds of field the tests load: plain values, a shared asset, references to
// objects and components, a prefab, nested structs and vectors.
class Gun : public Component {
 public:
  int ammo = 0;
  bool loaded = false;
  std::string label;
  Kind kind = Kind::Slow;
  glm::vec3 offset{0.0f};
  Color tint;
  LayerMask mask{0};
  // Fields that name the same asset path share one instance, so a change through one would show in
  // the others.
  std::shared_ptr<Tuning> tuning;
  Ref<GameObject> target;
  Ref<Gun> partner;
  Ref<Marker> marker;
  std::vector<Ref<Gun>> team;
  Prefab bullet;
  Curve curve;
  std::vector<Curve> curves;
  int awakeAmmo = -1;  // what Awake saw

  template <class V>
  void EditorFields(V& v) {
    v("ammo", ammo);
    v("loaded", loaded);
    v("label", label);
    v("kind", kind);
    v("offset", offset);
    v("tint", tint);
    v("mask", mask);
    v("tuning", tuning);
    v("target", target);
    v("partner", partner);
    v("marker", marker);
    v("team", team);
    v("bullet", bullet);
    v("curve", curve);
    v("curves", curves);
  }

 protected:
  // Notes the value at the moment Awake runs, so a test can tell fields set before it from fields
  // set later; -1 would mean that Awake has not run.
  void Awake() override { awakeAmmo = ammo; }
};

class SceneFiles : public ::testing::Test {
 protected:
  // Registers the names that "type" and "asset" use in the JSON below, then writes one valid asset
  // and one valid prefab that several tests refer to.
  SceneFiles() {
    registry.AddComponent<Gun>("Gun");
    registry.AddComponent<Marker>("Marker");
    registry.AddAsset<Tuning>("Tuning");
    Write("data/tuning.json", R"({"asset": "Tuning", "fields": {"power": 7, "kind": "Fast"}})");
    Write("prefabs/bullet.json", R"({"prefab": "Bullet", "root": {"components": [{"type": "Marker"}],
      "children": [{"name": "Trail", "components": [{"type": "Gun", "fields": {"ammo": 3}}]}]}})");
  }

  // Replaces a file that already exists, which lets SceneError write scenes/s.json again for each
  // call.
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((dir.path() / path).parent_path());
    std::ofstream(dir.path() / path) << text;
  }

  // The single error of loading `path` as a scene, as text.
  std::string SceneError(const std::string& text) {
    Write("scenes/s.json", text);
    // A new database per call, so nothing loaded or reported earlier can affect the result.
    AssetDatabase db(dir.path(), registry);
    EXPECT_FALSE(db.LoadScene("scenes/s.json"));
    std::string all;
    // Errors are joined by line breaks, so comparing with a single message also fails if there is
    // a second one. The type needs its namespace because the method of the same name hides it
    // here.
    for (const engine::SceneError& e : db.Errors()) all += (all.empty() ? "" : "\n") + e.Text();
    return all.empty() ? "no error" : all;
  }

  qbtest::TempDir dir{"qb_scene"};
  TypeRegistry registry;
};

TEST_F(SceneFiles, BuildsObjectsComponentsFieldsAndReferences) {
  // A reference is an id, or an id followed by child names as in root/Child/Leaf. partner names an
  // id that comes later in the text, so references must be resolved after the objects they point
  // to have been read.
  Write("scenes/main.json", R"({"scene": "Main", "objects": [
    {"name": "Root", "id": "root", "layer": 3, "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
     "components": [{"type": "Gun", "id": "rootGun", "fields": {
        "ammo": 5, "loaded": true, "label": "first", "kind": "Fast", "offset": {"x": 1, "y": 0, "z": -1},
        "tint": "#ff000080", "mask": [0, 2], "tuning": "data/tuning.json", "target": "root/Child/Leaf",
        "partner": "childGun", "marker": "root/Child/Leaf", "team": ["rootGun", "child"],
        "bullet": "prefabs/bullet.json", "curve": {"point": [1, 2], "steps": [1, 2]},
        "curves": [{"point": [3, 4]}]}}],
     "children": [{"name": "Child", "id": "child", "active": false,
                   "components": [{"type": "Gun", "id": "childGun", "fields": {"tuning": "data/tuning.json"}}],
                   "children": [{"name": "Leaf", "components": [{"type": "Marker"}]}]}]}]})");
  AssetDatabase db(dir.path(), registry);
  auto scene = db.LoadScene("scenes/main.json");
  // The message is built only when the assertion fails, so front() is not called on the empty
  // error list of a good load.
  ASSERT_TRUE(scene) << db.Errors().front().Text();
  World world;
  world.LoadScene(*scene);

  GameObject* root = world.Find("Root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Layer(), 3);
  EXPECT_EQ(root->transform().LocalPosition(), glm::vec3(1, 2, 3));
  Gun& gun = *root->GetComponent<Gun>();
  EXPECT_EQ(gun.awakeAmmo, 5) << "fields are set before Awake";
  EXPECT_TRUE(gun.loaded);
  EXPECT_EQ(gun.label, "first");
  EXPECT_EQ(gun.kind, Kind::Fast);
  EXPECT_EQ(gun.offset, glm::vec3(1, 0, -1));
  // The last two hex digits are the alpha: 80 in hex is 128.
  EXPECT_EQ(gun.tint, Color(1, 0, 0, 128 / 255.0f));
  // The list holds layer numbers, not a mask: layers 0 and 2 give 1 + 4 = 5.
  EXPECT_EQ(gun.mask.value, 5u);
  EXPECT_EQ(gun.curve.point, glm::vec2(1, 2));
  EXPECT_EQ(gun.curve.steps, (std::vector<int>{1, 2}));
  ASSERT_EQ(gun.curves.size(), 1u);
  EXPECT_EQ(gun.curves[0].point, glm::vec2(3, 4));

  // The child is inactive from the start, yet it is found through its parent's transform and
  // references to it resolve.
  GameObject& child = root->transform().Find("Child")->gameObject();
  EXPECT_FALSE(child.ActiveSelf());
  Gun* childGun = child.GetComponent<Gun>();
  EXPECT_EQ(gun.partner.Get(), childGun);
  EXPECT_EQ(gun.target.Get(), &child.transform().Find("Leaf")->gameObject());
  // The file gives the path of an object here too; the class of the field decides that its Marker
  // is meant.
  EXPECT_EQ(gun.marker.Get(), child.transform().Find("Leaf")->gameObject().GetComponent<Marker>());
  ASSERT_EQ(gun.team.size(), 2u);
  EXPECT_EQ(gun.team[0].Get(), &gun);
  EXPECT_EQ(gun.team[1].Get(), childGun) << "an object id stands for its component of the field's class";

  // One shared instance per asset path.
  ASSERT_TRUE(gun.tuning);
  EXPECT_EQ(gun.tuning->power, 7);
  EXPECT_EQ(gun.tuning->kind, Kind::Fast);
  // Comparing shared pointers compares addresses, so this proves one instance rather than two with
  // equal values. The next load through the same database returns it as well.
  EXPECT_EQ(gun.tuning, childGun->tuning);
  EXPECT_EQ(gun.tuning, db.LoadAsset<Tuning>("data/tuning.json"));

  // The template builds its tree on every instance.
  GameObject& bullet = world.Instantiate(gun.bullet);
  // The root in bullet.json has no name, so the object takes the name of the prefab.
  EXPECT_EQ(bullet.Name(), "Bullet");
  EXPECT_NE(bullet.GetComponent<Marker>(), nullptr);
  ASSERT_NE(bullet.transform().Find("Trail"), nullptr);
  EXPECT_EQ(bullet.transform().Find("Trail")->gameObject().GetComponent<Gun>()->awakeAmmo, 3);
}

TEST_F(SceneFiles, InstancesOfTemplatesTakeOverridesAndOuterReferences) {
  // The id self is local to the template: in an instance, self/Barrel means that instance's own
  // Barrel.
  Write("prefabs/turret.json", R"({"prefab": "Turret", "root": {"id": "self",
    "components": [{"type": "Gun", "fields": {"ammo": 1, "target": "self/Barrel"}}],
    "children": [{"name": "Barrel", "components": [{"type": "Gun", "fields": {"ammo": 2}}]}]}})");
  // An override finds its object by the path below the template's root. The instance refers to
  // boss, declared after it, and Boss reaches into the instance through t0/Barrel, so references
  // cross the template's border both ways.
  Write("scenes/main.json", R"({"scene": "Main", "objects": [
    {"prefab": "prefabs/turret.json", "name": "Laser_0", "id": "t0", "transform": {"position": [4, 0, 0]},
     "overrides": [{"object": "Barrel", "type": "Gun", "fields": {"ammo": 9, "partner": "boss"}}]},
    {"name": "Boss", "components": [{"type": "Gun", "id": "boss", "fields": {"target": "t0/Barrel", "team": ["t0"]}}]}]})");
  AssetDatabase db(dir.path(), registry);
  auto scene = db.LoadScene("scenes/main.json");
  ASSERT_TRUE(scene) << db.Errors().front().Text();
  World world;
  world.LoadScene(*scene);
  GameObject& turret = *world.Find("Laser_0");
  EXPECT_EQ(turret.transform().LocalPosition(), glm::vec3(4, 0, 0));
  GameObject& barrel = turret.transform().Find("Barrel")->gameObject();
  EXPECT_EQ(turret.GetComponent<Gun>()->target.Get(), &barrel) << "the template's own references";
  // The override replaces the template's 2 and is already in place when Awake runs.
  EXPECT_EQ(barrel.GetComponent<Gun>()->awakeAmmo, 9);
  Gun& boss = *world.Find("Boss")->GetComponent<Gun>();
  EXPECT_EQ(barrel.GetComponent<Gun>()->partner.Get(), &boss);
  EXPECT_EQ(boss.target.Get(), &barrel);
  ASSERT_EQ(boss.team.size(), 1u);
  // t0 names the root object of the instance, and since team holds guns, it stands for the Gun on
  // that root.
  EXPECT_EQ(boss.team[0].Get(), turret.GetComponent<Gun>());
}

TEST_F(SceneFiles, AnOverrideIsCheckedAgainstTheObjectItIsAppliedTo) {
  // Two children share a name: like a reference, an override means the first.
  Write("prefabs/twin.json", R"({"prefab": "Twin", "root": {"children": [
    {"name": "Barrel", "components": [{"type": "Gun", "fields": {"ammo": 2}}]},
    {"name": "Barrel", "components": [{"type": "Marker"}]}]}})");
  // The first Barrel has a Gun and the second only a Marker, so checking against the second would
  // refuse this valid scene.
  Write("scenes/main.json", R"({"scene": "Main", "objects": [{"prefab": "prefabs/twin.json",
    "overrides": [{"object": "Barrel", "type": "Gun", "fields": {"ammo": 9}}]}]})");
  AssetDatabase db(dir.path(), registry);
  auto scene = db.LoadScene("scenes/main.json");
  ASSERT_TRUE(scene) << db.Errors().front().Text();
  World world;
  world.LoadScene(*scene);
  // The instance gives no name of its own, so it is found under the prefab's name.
  EXPECT_EQ(world.Find("Twin")->transform().Find("Barrel")->gameObject().GetComponent<Gun>()->awakeAmmo, 9);
}

// One broken copy per kind of fault; each message names the file, the object and the field.
TEST_F(SceneFiles, ReportsEachFaultWithFileObjectAndField) {
  // objects is the JSON array put into the scene, expected the complete error text, and what the
  // label shown on failure.
  struct Case {
    const char* what;
    const char* objects;
    const char* expected;
  };
  // Objects are named by their path, as in A/B, and fields by class and index, as in
  // Gun.curves[1].steps[1]; an object without a name falls back to its position, objects[0]. If a
  // field names a file of the wrong kind, the message is about that file, data/tuning.json, and
  // not about the scene.
  const Case cases[] = {
      {"unknown component", R"([{"name": "A", "components": [{"type": "Laser"}]}])",
       "scenes/s.json: A: components[0].type: unknown component class \"Laser\""},
      {"unknown field", R"([{"name": "A", "components": [{"type": "Gun", "fields": {"amo": 1}}]}])",
       "scenes/s.json: A: Gun.amo: unknown field"},
      {"wrong type", R"([{"name": "A", "components": [{"type": "Gun", "fields": {"ammo": "many"}}]}])",
       "scenes/s.json: A: Gun.ammo: expected integer, got string"},
      {"nested wrong type", R"([{"name": "A", "components": [{"type": "Gun", "fields": {"curves": [{}, {"steps": [1, true]}]}}]}])",
       "scenes/s.json: A: Gun.curves[1].steps[1]: expected integer, got boolean"},
      {"unknown enumerator", R"([{"name": "A", "components": [{"type": "Gun", "fields": {"kind": "Quick"}}]}])",
       "scenes/s.json: A: Gun.kind: unknown value \"Quick\" (one of Slow, Fast)"},
      {"unknown reference", R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Gun", "fields": {"partner": "nobody"}}]}]}])",
       "scenes/s.json: A/B: Gun.partner: unknown id \"nobody\""},
      {"reference of another class", R"([{"name": "A", "components": [{"type": "Marker", "id": "m"}, {"type": "Gun", "fields": {"partner": "m"}}]}])",
       "scenes/s.json: A: Gun.partner: \"m\" is a Marker, not of the class this field holds"},
      {"object without the class", R"([{"name": "A", "id": "a", "components": [{"type": "Gun", "fields": {"marker": "a"}}]}])",
       "scenes/s.json: A: Gun.marker: object \"a\" has no component of the class this field holds"},
      {"missing child", R"([{"name": "A", "id": "a", "components": [{"type": "Gun", "fields": {"target": "a/Nope"}}]}])",
       "scenes/s.json: A: Gun.target: no object \"a/Nope\""},
      {"missing asset", R"([{"name": "A", "components": [{"type": "Gun", "fields": {"tuning": "data/none.json"}}]}])",
       "scenes/s.json: A: Gun.tuning: missing file \"data/none.json\""},
      {"asset of another class", R"([{"name": "A", "components": [{"type": "Gun", "fields": {"bullet": "data/tuning.json"}}]}])",
       "data/tuning.json: prefab: expected a prefab file with \"prefab\": \"<name>\""},
      {"duplicate id", R"([{"name": "A", "id": "x"}, {"name": "B", "id": "x"}])",
       "scenes/s.json: B: id: id \"x\" is used twice"},
      {"object without name", R"([{"components": []}])", "scenes/s.json: objects[0]: object without \"name\""},
      {"unknown key", R"([{"name": "A", "colour": 1}])", "scenes/s.json: A: colour: unknown key"},
      {"bad transform", R"([{"name": "A", "transform": {"position": [1, 2]}}])",
       "scenes/s.json: A: transform.position: expected [x, y, z]"},
      {"override of a missing object",
       R"([{"prefab": "prefabs/bullet.json", "overrides": [{"object": "Smoke", "type": "Gun", "fields": {}}]}])",
       "scenes/s.json: Bullet: overrides[0].object: the template has no object \"Smoke\""},
  };
  for (const Case& c : cases) {
    // Only the objects part is faulty, and the whole text is compared, so an extra error would
    // fail the case as well.
    EXPECT_EQ(SceneError(std::string(R"({"scene": "S", "objects": )") + c.objects + "}"), c.expected) << c.what;
  }
}

TEST_F(SceneFiles, ReportsBrokenFilesAndRefusesPathsLeavingTheFolder) {
  EXPECT_THAT(SceneError(R"({"scene": "S", "objects": [)"), HasSubstr("scenes/s.json: invalid JSON"));
  EXPECT_EQ(SceneError(R"({"objects": []})"), "scenes/s.json: scene: expected a scene file with \"scene\": \"<name>\"");

  // A broken asset names its own file and field, once: the files naming it are refused too,
  // without repeating it, however many fields name it.
  Write("data/bad.json", R"({"asset": "Tuning", "fields": {"power": 1.5}})");
  // Reaches the broken asset at one remove: the scene names this prefab, and the prefab names the
  // asset.
  Write("prefabs/user.json", R"({"prefab": "User", "root": {"components": [{"type": "Gun", "fields": {"tuning": "data/bad.json"}}]}})");
  Write("scenes/s.json", R"({"scene": "S", "objects": [
    {"name": "A", "components": [{"type": "Gun", "fields": {"tuning": "data/bad.json"}}]},
    {"name": "B", "components": [{"type": "Gun", "fields": {"tuning": "data/bad.json"}}]},
    {"prefab": "prefabs/user.json"}, {"prefab": "prefabs/user.json"}]})");
  {
    AssetDatabase db(dir.path(), registry);
    EXPECT_FALSE(db.LoadScene("scenes/s.json"));
    // Refused again after the scene has failed, and without adding an error, as the count below
    // shows.
    EXPECT_EQ(db.LoadPrefab("prefabs/user.json"), nullptr);
    // The asset is named by A, by B and by the prefab, which is used twice and then loaded
    // directly, yet one error remains.
    ASSERT_EQ(db.Errors().size(), 1u);
    EXPECT_EQ(db.Errors()[0].Text(), "data/bad.json: Tuning.power: expected integer, got 1.5");
  }

  // A template that includes itself is refused rather than followed for ever.
  Write("prefabs/loop.json", R"({"prefab": "Loop", "root": {"children": [{"prefab": "prefabs/loop.json"}]}})");
  {
    AssetDatabase db(dir.path(), registry);
    // The load has to return at all: following the child would open the same prefab again without
    // end.
    EXPECT_EQ(db.LoadPrefab("prefabs/loop.json"), nullptr);
    ASSERT_FALSE(db.Errors().empty());
    EXPECT_THAT(db.Errors().front().Text(), HasSubstr("refers back to itself"));
  }

  std::filesystem::create_directories(dir.path() / "outside");
  std::ofstream(dir.path() / "outside" / "secret.json") << R"({"asset": "Tuning"})";
  std::filesystem::create_directories(dir.path() / "assets");
  // The link itself lies inside the root and its target outside, so the text of the path looks
  // harmless; the place it resolves to must be checked.
  std::filesystem::create_symlink(dir.path() / "outside", dir.path() / "assets" / "link");
  const std::filesystem::path root = dir.path() / "assets";
  // A parent step, an absolute path, a way out through the link, an empty segment and a backslash
  // are among the paths refused, each with a reason in error.
  for (const char* path : {"../outside/secret.json", "/etc/passwd", "link/secret.json", "a//b.json", "a\\b.json", ""}) {
    std::string error;
    EXPECT_FALSE(ResolveAssetPath(root, path, error)) << path;
    EXPECT_FALSE(error.empty()) << path;
  }
  std::string error;
  // A well-formed path to nothing is also refused, but with a message that says the file is
  // missing.
  EXPECT_FALSE(ResolveAssetPath(root, "none.json", error));
  EXPECT_EQ(error, "missing file \"none.json\"");
}

TEST_F(SceneFiles, DataAssetsRefuseSceneReferencesAndUnknownClasses) {
  // Registers Curve as an asset class, so that the load of data/tuning.json as a Curve fails for
  // the mismatch and not for an unknown class.
  registry.AddAsset<Curve>("Curve");
  Write("data/a.json", R"({"asset": "Tuning", "fields": {"pow": 1}})");
  Write("data/b.json", R"({"asset": "Nope"})");
  AssetDatabase db(dir.path(), registry);
  EXPECT_EQ(db.LoadAsset<Tuning>("data/a.json"), nullptr);
  EXPECT_EQ(db.LoadAsset<Tuning>("data/b.json"), nullptr);
  EXPECT_EQ(db.LoadAsset<Curve>("data/tuning.json"), nullptr) << "a Tuning asset is no Curve";
  // Three loads failed but two errors are listed: asking for a valid file as another class yields
  // null without an error.
  ASSERT_EQ(db.Errors().size(), 2u);
  EXPECT_EQ(db.Errors()[0].Text(), "data/a.json: Tuning.pow: unknown field");
  EXPECT_EQ(db.Errors()[1].Text(), "data/b.json: asset: unknown asset class \"Nope\"");
}

// Hostile files end in a fault naming the file, never in a crash, a hang or a flood of memory.
TEST_F(SceneFiles, HostileFilesAreRefusedNamingTheFile) {
  std::string deep = R"({"name": "N"})";
  // Wraps the object 30000 times, each time as the only child of a new one. The loader must stop
  // at its depth limit instead of recursing through the whole tree, which could exhaust the stack.
  for (int i = 0; i < 30000; ++i) deep = R"({"name": "N", "children": [)" + deep + "]}";
  EXPECT_THAT(SceneError(R"({"scene": "S", "objects": [)" + deep + "]}"),
              HasSubstr("scenes/s.json: N/N/N"));
  // Same input as above, now checked for the reason; the first check looks for the object path.
  EXPECT_THAT(SceneError(R"({"scene": "S", "objects": [)" + deep + "]}"), HasSubstr("objects nest deeper than 64 levels"));

  // A chain of templates, each the root of the one before.
  for (int i = 0; i < 300; ++i) {
    // Each file's root is an instance of the next file, from chain0 to chain299. The doubled
    // braces are literal ones, since fmt reads single braces as placeholders.
    Write(fmt::format("prefabs/chain{}.json", i),
          fmt::format(R"({{"prefab": "C{}", "root": {{"prefab": "prefabs/chain{}.json"}}}})", i, i + 1));
  }
  // Ends the chain with a valid prefab, so its length is the only fault.
  Write("prefabs/chain300.json", R"({"prefab": "End", "root": {}})");
  EXPECT_THAT(SceneError(R"({"scene": "S", "objects": [{"prefab": "prefabs/chain0.json"}]})"),
              HasSubstr("is named through more than 16 files naming each other"));

  // A template 40 deep is fine on its own, not 40 levels down.
  std::string forty = R"({"name": "L"})";
  // Starts with one object and adds 39 around it, which makes 40 levels.
  for (int i = 1; i < 40; ++i) forty = R"({"name": "L", "children": [)" + forty + "]}";
  Write("prefabs/forty.json", R"({"prefab": "Forty", "root": )" + forty + "}");
  std::string holder = R"({"prefab": "prefabs/forty.json"})";
  // 39 holders with the template as level 40, so its deepest object lands on level 39 + 40 = 79,
  // above the limit of 64, although neither part exceeds it alone.
  for (int i = 1; i < 40; ++i) holder = R"({"name": "H", "children": [)" + holder + "]}";
  {
    AssetDatabase db(dir.path(), registry);
    // Shows that the prefab itself is accepted, so the refusal below comes from where it is
    // placed.
    EXPECT_NE(db.LoadPrefab("prefabs/forty.json"), nullptr);
  }
  EXPECT_THAT(SceneError(R"({"scene": "S", "objects": [)" + holder + "]}"),
              HasSubstr("prefab: the template's objects nest deeper than 64 levels here"));

  // Files that are no plain files inside the folder.
  std::filesystem::create_directories(dir.path() / "data");
  // Opening a fifo for reading normally blocks until a writer appears, so the kind of file must be
  // checked before it is opened.
  ASSERT_EQ(::mkfifo((dir.path() / "data/fifo.json").c_str(), 0600), 0);
  // The target is relative to the link's own folder, so the link points at itself and can never be
  // resolved.
  std::filesystem::create_symlink("loop.json", dir.path() / "data/loop.json");
  // Reading this device would never reach an end. It is refused for lying outside the folder.
  std::filesystem::create_symlink("/dev/zero", dir.path() / "data/zero.json");
  std::filesystem::create_directories(dir.path() / "data/folder.json");
  // Valid JSON followed by 17 MiB of spaces: 17 << 20 bytes is just over the limit of 16 MiB, so
  // size is the only fault.
  Write("data/huge.json", R"({"asset": "Tuning", "fields": {}})" + std::string(17u << 20, ' '));
  const std::pair<const char*, const char*> named[] = {
      {"data/fifo.json", "\"data/fifo.json\" is not a regular file"},
      {"data/loop.json", "path \"data/loop.json\" cannot be resolved"},
      {"data/zero.json", "path \"data/zero.json\" leads outside the folder"},
      {"data/folder.json", "\"data/folder.json\" is not a regular file"},
      {"data/huge.json", "data/huge.json: the file is larger than 16 MiB"},
  };
  for (const auto& [file, expected] : named) {
    // Each file is named from a tuning field, so the refusal also has to come through when a scene
    // leads to the file.
    EXPECT_THAT(SceneError(fmt::format(R"({{"scene": "S", "objects": [{{"name": "A", "components": [{{"type": "Gun", "fields": {{"tuning": "{}"}}}}]}}]}})", file)),
                HasSubstr(expected));
  }
}

// A data asset's own rule is checked once, on the asset, with its file and field.
TEST_F(SceneFiles, AnAssetRuleIsReportedOnTheAssetOnly) {
  // The plus sign turns the lambda into a plain function pointer. The rule is added before a
  // database is made, and its negated comparison rejects NaN as well as zero and negative rates.
  registry.AddAssetRule<Tuning>(+[](const Tuning& t, AssetReport& report) {
    if (!(t.rate > 0)) report.Error("rate", "must be above 0");
  });
  Write("data/still.json", R"({"asset": "Tuning", "fields": {"rate": 0}})");
  // Two objects use the asset, but the exact comparison allows one message, and it names the
  // asset's file and field instead of the scene's.
  EXPECT_EQ(SceneError(R"({"scene": "S", "objects": [
    {"name": "A", "components": [{"type": "Gun", "fields": {"tuning": "data/still.json"}}]},
    {"name": "B", "components": [{"type": "Gun", "fields": {"tuning": "data/still.json"}}]}]})"),
            "data/still.json: rate: must be above 0");
  // The counterpart with the same rule in force: an asset that keeps it still loads.
  AssetDatabase db(dir.path(), registry);
  EXPECT_NE(db.LoadAsset<Tuning>("data/tuning.json"), nullptr) << "a rate of 0.5 keeps the rule";
}

}  // namespace
}  // namespace engine
