/*
 * Resolves resource paths to object templates, typed assets and text files. Templates and asset
 * factories sit in one process-wide registry behind a mutex, while loaded assets are cached per
 * client. Lookups copy what they need out of the registry and release the lock before running a
 * builder or factory, so that such code can call Resources again. Template copies are built inside
 * a build scope that holds back OnCreate until the root is placed.
 */
#include "engine/resources/resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

#include "engine/core/context.h"
#include "engine/core/context_static.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace vorrel {

namespace {

// Ordered by type first and then by path, so assets of different types can share one path.
struct AssetKey {
    std::type_index type;
    std::string path;
    bool operator<(const AssetKey& o) const { return type != o.type ? type < o.type : path < o.path; }
};

// Filled at start-up and read by every client, possibly from several threads.
struct Registry {
    std::mutex mutex;
    // The transparent comparison lets LoadTemplate search with a string_view without making a
    // string.
    std::map<std::string, ObjectTemplate, std::less<>> templates;
    std::map<AssetKey, std::function<std::shared_ptr<void>()>> assets;
    std::string assetsRoot = VORREL_SOURCE_DIR "/assets";
};

// The registry is created on first use, which lets registrations run during static initialization
// whatever the order of source files.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

/// The assets one client has loaded, so repeated loads hand out the same instance.
struct LoadedAssets : ContextService {
    explicit LoadedAssets(ClientContext&) {}
    std::map<AssetKey, std::shared_ptr<void>> loaded;
};

bool CheckPath(std::string_view path) {
    if (Resources::IsValidPath(path)) return true;
    LogError("Resources: refused path \"" + std::string(path) + "\"");
    return false;
}

std::string LastSegment(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Ends a build however the builder leaves, so OnCreate callbacks are never held back for good.
struct BuildScope {
    explicit BuildScope(ObjectWorld& w) : world(w) { world.BeginBuild(); }
    ~BuildScope() { world.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
    ObjectWorld& world;
};

}  // namespace

// An empty function becomes a null pointer, which is what marks the template as empty. Copies of a
// template share one builder.
ObjectTemplate::ObjectTemplate(std::string n, TemplateBuilder b)
    : name(std::move(n)), builder(b ? std::make_shared<const TemplateBuilder>(std::move(b)) : nullptr) {}

GameObject* ObjectTemplate::Instantiate(Transform* parent) const { return Build(parent, nullptr, nullptr); }

GameObject* ObjectTemplate::Instantiate(Vector3 position, Quaternion rotation, Transform* parent) const {
    return Build(parent, &position, &rotation);
}

// Position and rotation come as a pair: both null keeps the builder's placement, otherwise both
// must be set.
GameObject* ObjectTemplate::Build(Transform* parent, const Vector3* position, const Quaternion* rotation) const {
    ClientContext* ctx = ClientContext::Current();
    if (!builder || !ctx) return nullptr;
    // Checked before anything is created, so a refused parent leaves no object behind.
    if (parent && &parent->Owner().Context() != ctx) {
        LogError("Resources: \"" + name + "\" cannot be placed under an object of another client");
        return nullptr;
    }
    // Ends when the function returns, after the parent and placement below are set, so OnCreate
    // already sees them.
    BuildScope build(ctx->world);
    GameObject* root = CreateObject(name);
    try {
        (*builder)(*root);
    } catch (const std::exception& e) {
        // A half-built copy is switched off before the build ends, so none of its OnCreate runs.
        root->SetActive(false);
        Destroy(root);
        ClientContext::ReportCallbackError("building \"" + name + "\" failed: " + e.what());
        return nullptr;
    }
    if (parent) root->transform.SetParent(parent, false);
    // Comes after SetParent because these are world values; attaching afterwards while keeping
    // local values would move the object.
    if (position) root->transform.SetPositionAndRotation(*position, *rotation);
    return root;
}

bool Resources::IsValidPath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound includes path.size() so that an empty last segment ends the loop normally. For
    // "a/../b" the segments start at 0 and 2, and the second one is refused; "a..b" is a single
    // segment and passes.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    if (!CheckPath(path)) return;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Templates handed out earlier keep the builder they had, since they hold their own reference
    // to it.
    r.templates[path] = ObjectTemplate(LastSegment(path), std::move(builder));
}

ObjectTemplate Resources::LoadTemplate(std::string_view path) {
    if (!CheckPath(path)) return {};
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.templates.find(path);
    // Returns a copy, so the builder later runs without the lock and may load or instantiate other
    // templates.
    return it == r.templates.end() ? ObjectTemplate() : it->second;
}

GameObject* Resources::Instantiate(std::string_view path, Transform* parent) {
    // A refused or unknown path gives an empty template, whose Instantiate returns null.
    return LoadTemplate(path).Instantiate(parent);
}

GameObject* Resources::Instantiate(std::string_view path, Vector3 position, Quaternion rotation, Transform* parent) {
    return LoadTemplate(path).Instantiate(position, rotation, parent);
}

void Resources::RegisterAsset(std::type_index type, const std::string& path, AssetFactory factory) {
    if (!CheckPath(path)) return;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Changes the registry only: clients that have already loaded the asset keep their cached
    // instance.
    if (factory)
        r.assets[{type, path}] = std::move(factory);
    else
        r.assets.erase({type, path});
}

std::shared_ptr<void> Resources::LoadAsset(std::type_index type, std::string_view path) {
    if (!CheckPath(path)) return nullptr;
    ClientContext* ctx = ClientContext::Current();
    // With no current client, the asset is cached in the process context.
    auto& loaded = (ctx ? *ctx : ProcessContext()).Service<LoadedAssets>().loaded;
    AssetKey key{type, std::string(path)};
    // The cache is asked first, so replacing a registration does not change what this client gets
    // for an asset it has loaded.
    if (auto it = loaded.find(key); it != loaded.end()) return it->second;
    AssetFactory factory;
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        auto it = r.assets.find(key);
        // A miss is not cached, so an asset registered later is found by the next load.
        if (it == r.assets.end()) return nullptr;
        factory = it->second;
    }
    // Called outside the lock because it may run the asset's copy constructor, and the mutex is
    // not recursive.
    auto asset = factory();
    loaded.emplace(std::move(key), asset);
    return asset;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (!CheckPath(path)) return std::nullopt;
    const std::filesystem::path base = std::filesystem::path(AssetsRoot()) / std::string(path);
    // The exact name wins over ".json", and that over ".txt". The extension is appended, not
    // swapped: "notes.v2" tries "notes.v2.json".
    for (const char* extension : {"", ".json", ".txt"}) {
        std::filesystem::path file = base;
        file += extension;
        std::error_code error;
        // The overload with an error code does not throw, so an unreadable location just moves on
        // to the next candidate.
        if (!std::filesystem::is_regular_file(file, error)) continue;
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    return std::nullopt;
}

void Resources::SetAssetsRoot(std::string root) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.assetsRoot = std::move(root);
}

std::string Resources::AssetsRoot() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Returns a copy made under the lock, so a later SetAssetsRoot cannot change the string while
    // a caller reads it.
    return r.assetsRoot;
}

}  // namespace vorrel
