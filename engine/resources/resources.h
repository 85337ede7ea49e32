// Resources by path: object templates, named assets of any type and text files under assets/.
//
// A path is a relative name such as "Prefabs/Character" or "Language/English". Paths that are
// empty, absolute, or contain a ".." segment, a backslash or a NUL byte are refused (logged as an
// error, nothing returned). A missing resource is none: an empty template, a null pointer or an
// empty optional.
//
// The registries of templates and assets are process-wide (filled once at start-up, like scenes);
// what a template builds and what Load hands out belong to the current client.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/math/vector.h"

namespace vorrel {

class GameObject;
class Transform;

/// Lays out a template's objects: sets the root's values, adds its components and creates its
/// children (CreateObject(name, &root.transform)). It runs in the client that instantiates.
using TemplateBuilder = std::function<void(GameObject& root)>;

/// An object template: the name its copies get and the builder that lays them out. A value, so a
/// scene can keep templates in fields; an empty template is none.
class ObjectTemplate {
public:
    ObjectTemplate() = default;
    ObjectTemplate(std::string name, TemplateBuilder builder);

    explicit operator bool() const { return builder != nullptr; }
    const std::string& Name() const { return name; }

    /// A new copy in the current client. The whole copy is built before any of its OnCreate
    /// callbacks run, so they see every value the builder set. Under a parent the copy keeps the
    /// local placement the builder gave it. Null when the template is empty, no client is current,
    /// the parent belongs to another client, or the builder fails.
    GameObject* Instantiate(Transform* parent = nullptr) const;
    /// The same, placed at a world position and rotation.
    GameObject* Instantiate(Vector3 position, Quaternion rotation, Transform* parent = nullptr) const;

private:
    GameObject* Build(Transform* parent, const Vector3* position, const Quaternion* rotation) const;

    std::string name;
    std::shared_ptr<const TemplateBuilder> builder;
};

class Resources {
public:
    static bool IsValidPath(std::string_view path);

    // Object templates.
    /// Registers (or replaces) the template at `path`; its copies are named after the last segment.
    static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
    static ObjectTemplate LoadTemplate(std::string_view path);
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
    static GameObject* Instantiate(std::string_view path, Vector3 position, Quaternion rotation,
                                   Transform* parent = nullptr);

    // Named assets of any type (audio clips, sprites, materials, ...).
    /// Registers (or replaces) the asset of type T at `path`. Each client that loads it gets its own
    /// copy (when T can be copied), made on its first load and kept: changing a loaded material on
    /// one client never shows on another. Registering null removes the asset.
    template <class T>
    static void Register(const std::string& path, std::shared_ptr<T> asset) {
        AssetFactory factory;
        if (asset) {
            if constexpr (std::is_copy_constructible_v<T>)
                factory = [asset] { return std::shared_ptr<void>(std::make_shared<T>(*asset)); };
            else
                factory = [asset] { return std::shared_ptr<void>(asset); };
        }
        RegisterAsset(std::type_index(typeid(T)), path, std::move(factory));
    }
    /// The current client's instance of the asset of type T at `path`, or null.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadAsset(std::type_index(typeid(T)), path));
    }

    // Text files.
    /// The content of the file `path` under the assets root, else of "<path>.json" or "<path>.txt"
    /// (so "Language/English" reads Language/English.json).
    static std::optional<std::string> LoadText(std::string_view path);
    /// The folder text files are read from; defaults to the source tree's assets/ folder.
    static void SetAssetsRoot(std::string root);
    static std::string AssetsRoot();

private:
    using AssetFactory = std::function<std::shared_ptr<void>()>;
    static void RegisterAsset(std::type_index type, const std::string& path, AssetFactory factory);
    static std::shared_ptr<void> LoadAsset(std::type_index type, std::string_view path);
};

}  // namespace vorrel
