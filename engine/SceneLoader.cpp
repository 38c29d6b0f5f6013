/*
 * Turns scene JSON into a tree of objects in two passes. Build checks the name and the file and
 * hands the text to BuildFromText, which bounds its size and nesting, parses it and runs one
 * Builder over the document. The first pass makes objects and components and loads their fields,
 * but queues references to objects, components and handlers, since these may name something
 * further down. The second resolves the queue, and the components are validated last. A fault in
 * the builder is thrown as an Error and comes back as a result.
 */
#include "engine/SceneLoader.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/ContentPath.h"
#include "engine/RegularFile.h"
#include "engine/World.h"

namespace kh {

namespace {

using nlohmann::json;

// Serves one document: the path index, the queued references and the list of built components fill
// up during a run and are not cleared. The registry, content folder and limits are held by
// reference and must outlive it.
class Builder {
public:
    Builder(const Registry& registry, const std::filesystem::path& content, const SceneLimits& limits)
        : registry_(registry), content_(content), limits_(limits) {}

    std::vector<std::unique_ptr<Object>> Run(const json& doc) {
        if (!doc.is_object()) Fail("", "a scene is a JSON object with \"objects\"");
        for (auto& [key, _] : doc.items())
            if (key != "objects") Fail("/" + key, "unknown key");
        if (!doc.contains("objects") || !doc["objects"].is_array()) Fail("/objects", "must be an array");
        // The tree is owned here until the return, so a throw from any later step destroys all of
        // it.
        std::vector<std::unique_ptr<Object>> roots;
        const json& objects = doc["objects"];
        for (std::size_t i = 0; i < objects.size(); ++i)
            roots.push_back(MakeObject(objects[i], "/objects/" + std::to_string(i), "", 1));
        // Every object is in byPath_ by now, so a reference may point forwards, backwards or to
        // its own object.
        for (auto& fix : fixups_) fix();
        // Validation waits for the fixups, so that a component is judged with its references set.
        // The place reads like "/objects/0/components/1 (Type)".
        for (auto& [where, component] : built_) {
            if (const Status valid = component->Validate(); !valid) Fail(where, valid.Message());
        }
        return roots;
    }

    // Being noreturn, it can end a function such as Bind that has no value left to return.
    [[noreturn]] static void Fail(std::string where, std::string what) {
        // Thrown only inside the builder, which answers it as a result.
        throw Error{std::move(where), std::move(what)};
    }

private:
    // `where` is the place in the JSON, such as "/objects/0/children/2", and serves errors; the
    // path is made of object names, such as "Menu/Play", and serves references. Roots come in at
    // depth 1, so with the default limit the 64th level is accepted and the 65th refused.
    std::unique_ptr<Object> MakeObject(const json& j, const std::string& where, const std::string& parentPath,
                                       int depth) {
        if (depth > limits_.maxObjectDepth)
            Fail(where, "objects nested deeper than " + std::to_string(limits_.maxObjectDepth));
        if (!j.is_object()) Fail(where, "an object must be a JSON object");
        static const char* const known[] = {"name", "active", "position", "size", "rotation", "components", "children"};
        for (auto& [key, _] : j.items())
            if (std::find(std::begin(known), std::end(known), key) == std::end(known))
                Fail(where + "/" + key, "unknown key");
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            Fail(where + "/name", "every object needs a name");
        std::string name = j["name"];
        // The slash joins names into paths, so a name holding one could not be told from a parent
        // and its child.
        if (name.find('/') != std::string::npos) Fail(where + "/name", "a name cannot contain '/'");
        auto object = std::make_unique<Object>(name);
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        // Objects may share a path: all are kept, and only a reference to that path fails, in
        // Resolve. The pointer stays good when the unique_ptr moves to the parent or the roots.
        byPath_[path].push_back(object.get());
        if (j.contains("active")) object->SetActive(Bool(j["active"], where + "/active"));
        if (j.contains("position")) {
            auto v = Numbers(j["position"], where + "/position", 2, 3);
            object->SetLocalPosition({v[0], v[1], v.size() > 2 ? v[2] : 0});
        }
        if (j.contains("size")) {
            auto v = Numbers(j["size"], where + "/size", 2, 2);
            object->SetSize({v[0], v[1]});
        }
        // One angle, about z. It is set while the object has no parent, since AddChild runs only
        // after MakeObject returns.
        if (j.contains("rotation")) object->SetWorldRotation({0, 0, Number(j["rotation"], where + "/rotation")});
        if (j.contains("components")) {
            const json& list = j["components"];
            if (!list.is_array()) Fail(where + "/components", "must be an array");
            for (std::size_t i = 0; i < list.size(); ++i)
                MakeComponent(*object, list[i], where + "/components/" + std::to_string(i));
        }
        if (j.contains("children")) {
            const json& list = j["children"];
            if (!list.is_array()) Fail(where + "/children", "must be an array");
            for (std::size_t i = 0; i < list.size(); ++i)
                World::AddChild(*object,
                                MakeObject(list[i], where + "/children/" + std::to_string(i), path, depth + 1));
        }
        return object;
    }

    // The component is attached before its fields are loaded. The JSON library keeps keys sorted,
    // so fields load in key order and not as the file lists them; a codec cannot count on the
    // file's order.
    void MakeComponent(Object& object, const json& j, const std::string& where) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            Fail(where, "a component needs a \"type\"");
        const std::string typeName = j["type"];
        const TypeInfo* type = registry_.Find(typeName);
        if (!type) Fail(where + "/type", "unknown component type \"" + typeName + "\"");
        Component& c = World::AddComponent(object, *type);
        built_.emplace_back(where + " (" + typeName + ")", &c);
        for (auto& [key, value] : j.items()) {
            if (key == "type") continue;
            const FieldInfo* f = type->Field(key);
            if (!f) Fail(where + "/" + key, typeName + " has no field \"" + key + "\"");
            // This source lasts for one load call. Whatever has to wait longer is copied into a
            // fixup.
            Source in(*this, value, where + "/" + key);
            f->load(c, in);
        }
    }

    // One value of scene data as a field's codec reads it, with this loader's checks.
    class Source final : public FieldSource {
    public:
        // Refers to the value inside the parsed document and does not copy it.
        Source(Builder& b, const json& v, std::string where) : b_(b), v_(v), where_(std::move(where)) {}
        bool IsNull() const override { return v_.is_null(); }
        bool Bool() override { return Builder::Bool(v_, where_); }
        int Int() override { return Builder::Int(v_, where_); }
        float Number() override { return Builder::Number(v_, where_); }
        std::string String() override {
            std::string s = Builder::String(v_, where_);
            // The limit counts bytes, not characters. Object and component paths are read through
            // here too.
            if (s.size() > b_.limits_.maxStringBytes)
                Fail(where_, "a text of " + std::to_string(s.size()) + " bytes, beyond the " +
                                 std::to_string(b_.limits_.maxStringBytes) + "-byte limit");
            return s;
        }
        Color ColorValue() override { return ParseColor(v_, where_); }
        std::vector<float> Numbers(std::size_t min, std::size_t max) override {
            return Builder::Numbers(v_, where_, min, max);
        }
        std::vector<std::string> Strings(std::size_t min, std::size_t max) override {
            if (!v_.is_array() || v_.size() < min || v_.size() > max)
                Fail(where_, "must be an array of " + std::to_string(min) +
                                 (min == max ? "" : " to " + std::to_string(max)) + " strings");
            std::vector<std::string> out;
            for (std::size_t i = 0; i < v_.size(); ++i) out.push_back(Builder::String(v_[i], where_ + "/" + std::to_string(i)));
            return out;
        }
        std::string Asset(const char* folder) override { return b_.Asset(v_, where_, folder); }
        // Call this before Element: it refuses a value that is not an array and gives the range of
        // indices, which Element does not check.
        std::size_t Size() override { return Array(v_, where_).size(); }
        // The element's source is a local, so `read` must be done with it when it returns.
        void Element(std::size_t i, const std::function<void(FieldSource&)>& read) override {
            Source e(b_, v_[i], where_ + "/" + std::to_string(i));
            read(e);
        }
        void ObjectAt(std::function<void(Object&)> set) override {
            std::string path = String();
            // The path and the place are copied because this source is gone when the fixup runs.
            // The builder is still there, since Run itself calls the fixups.
            b_.fixups_.push_back(
                [&b = b_, set = std::move(set), path, where = where_] { set(*b.Resolve(path, where)); });
        }
        void ComponentAt(std::type_index type, std::function<bool(const Component&)> accepts,
                         std::function<void(Component&)> set) override {
            std::string path = String();
            b_.fixups_.push_back(
                [&b = b_, type, accepts = std::move(accepts), set = std::move(set), path, where = where_] {
                    Object* o = b.Resolve(path, where);
                    // The first component accepted wins, in the order of Components(), and further
                    // matches are ignored. `type` only names the missing component in the error,
                    // by its registered name if it has one.
                    for (const auto& candidate : o->Components())
                        if (accepts(*candidate)) return set(*candidate);
                    const TypeInfo* named = b.registry_.Find(type);
                    Fail(where, "\"" + path + "\" carries no " + (named ? named->name : type.name()));
                });
        }
        void HandlerAt(std::function<void(Binding)> set) override {
            // Both keys present and a size of two together rule out any unknown key.
            if (!v_.is_object() || !v_.contains("target") || !v_.contains("handler") || v_.size() != 2)
                Fail(where_, "a binding is {\"target\": path, \"handler\": \"Type.Handler\"}");
            std::string target = Builder::String(v_["target"], where_ + "/target");
            std::string handler = Builder::String(v_["handler"], where_ + "/handler");
            b_.fixups_.push_back([&b = b_, set = std::move(set), target, handler, where = where_] {
                set(b.Bind(target, handler, where));
            });
        }

    private:
        Builder& b_;
        const json& v_;
        std::string where_;
    };

    Binding Bind(const std::string& target, const std::string& handler, const std::string& where) {
        // Split at the first dot: "Shop.Open" gives the type "Shop" and the handler "Open".
        auto dot = handler.find('.');
        if (dot == std::string::npos) Fail(where + "/handler", "a handler is written Type.Handler");
        std::string typeName = handler.substr(0, dot), name = handler.substr(dot + 1);
        const TypeInfo* type = registry_.Find(typeName);
        if (!type) Fail(where + "/handler", "unknown component type \"" + typeName + "\"");
        const HandlerInfo* h = type->Handler(name);
        if (!h) Fail(where + "/handler", typeName + " has no handler \"" + name + "\"");
        Object* o = Resolve(target, where + "/target");
        // Types are compared by address, so the component must be of exactly the named type;
        // ComponentAt leaves that choice to its predicate.
        for (const auto& c : o->Components())
            if (&c->Type() == type) return Binding{Ref<Component>(c.get()), h};
        Fail(where + "/target", "\"" + target + "\" carries no " + typeName);
    }

    // Paths start at a root and must match whole, so a bare name finds only a root. Called from
    // fixups alone, because until the first pass ends an object could be missing or a duplicate go
    // unseen.
    Object* Resolve(const std::string& path, const std::string& where) {
        auto it = byPath_.find(path);
        if (it == byPath_.end()) Fail(where, "no object at \"" + path + "\"");
        if (it->second.size() > 1) Fail(where, "\"" + path + "\" names more than one object");
        return it->second.front();
    }

    std::string Asset(const json& v, const std::string& where, const char* folder) {
        std::string path = String(v, where);
        // Empty text stands for no asset and skips the checks below.
        if (path.empty()) return path;
        // The path is relative to `folder`, and is returned as written, without that folder. Two
        // dots in a row are refused wherever they stand, even within a file name such as
        // "a..b.png".
        std::filesystem::path p(path);
        // Assets stay inside the content folder.
        if (p.is_absolute() || path.find("..") != std::string::npos || path.find('\\') != std::string::npos)
            Fail(where, "asset paths are relative and stay inside the content folder");
        if (!std::filesystem::is_regular_file(content_ / folder / p))
            Fail(where, std::string("no file ") + folder + "/" + path);
        if (auto file = ContentFile(content_, std::string(folder) + "/" + path); !file) Fail(where, file.Message());
        return path;
    }

    static const json& Array(const json& v, const std::string& where) {
        if (!v.is_array()) Fail(where, "must be an array");
        return v;
    }
    static bool Bool(const json& v, const std::string& where) {
        if (!v.is_boolean()) Fail(where, "must be true or false");
        return v.get<bool>();
    }
    static int Int(const json& v, const std::string& where) {
        // A number written 1.0 is a float to the parser and is refused here, whole or not.
        if (!v.is_number_integer()) Fail(where, "must be an integer");
        auto n = v.get<std::int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) Fail(where, "integer out of range");
        return static_cast<int>(n);
    }
    static float Number(const json& v, const std::string& where) {
        if (!v.is_number()) Fail(where, "must be a number");
        double d = v.get<double>();
        // The range is tested on the double, before it is narrowed to float; 1e9 itself still
        // passes.
        if (!std::isfinite(d) || std::abs(d) > 1e9) Fail(where, "number out of range");
        return static_cast<float>(d);
    }
    static std::string String(const json& v, const std::string& where) {
        if (!v.is_string()) Fail(where, "must be a string");
        return v.get<std::string>();
    }
    // Both bounds are inclusive. A bad element is reported with its index, as in
    // "/objects/0/position/1".
    static std::vector<float> Numbers(const json& v, const std::string& where, std::size_t min, std::size_t max) {
        if (!v.is_array() || v.size() < min || v.size() > max)
            Fail(where, "must be an array of " + std::to_string(min) +
                            (min == max ? "" : " to " + std::to_string(max)) + " numbers");
        std::vector<float> out;
        for (std::size_t i = 0; i < v.size(); ++i) out.push_back(Number(v[i], where + "/" + std::to_string(i)));
        return out;
    }
    // Text gives bytes divided by 255, so "#ff8000" becomes about 1, 0.502, 0. An array gives
    // three or four channels as they are, not clamped to 0..1. Alpha is 1 when left out.
    static Color ParseColor(const json& v, const std::string& where) {
        if (v.is_string()) {
            std::string s = v;
            // Called only once the digits are checked, since stoi throws on text that is no
            // number.
            auto hex = [&](std::size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
            bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                      s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
            if (!ok) Fail(where, "a colour is \"#rrggbb\" or \"#rrggbbaa\"");
            return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        }
        auto n = Numbers(v, where, 3, 4);
        return {n[0], n[1], n[2], n.size() > 3 ? n[3] : 1.0f};
    }

    const Registry& registry_;
    const std::filesystem::path& content_;
    const SceneLimits& limits_;
    // Objects by path of names, in document order; more than one makes the path ambiguous.
    std::map<std::string, std::vector<Object*>> byPath_;
    // Run in the order queued; the first failure stops the rest.
    std::vector<std::function<void()>> fixups_;
    // The place and the component for validation; the tree owns the components.
    std::vector<std::pair<std::string, Component*>> built_;
};

}  // namespace

// Each opening bracket is tested as it raises the depth: with a limit of 2, "[[]]" passes and
// "[[[" fails at the third. Whether brackets pair up is left to the parser.
bool JsonNestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        // Brackets inside a string do not count. The character after a backslash is passed over,
        // so an escaped quote does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (ch == '"')
            inString = true;
        else if (ch == '[' || ch == '{') {
            if (++depth > limit) return false;
        } else if (ch == ']' || ch == '}')
            --depth;
    }
    return true;
}

Result<SceneRoots> SceneLoader::Build(std::string_view name) const {
    const std::string label = "scenes/" + std::string(name) + ".json";
    // Without slashes, backslashes or dots, a name can neither leave the scenes folder nor bring
    // its own extension.
    if (name.empty() || name.find_first_of("/\\.") != std::string_view::npos)
        return Error{"", "bad scene name \"" + std::string(name) + "\""};
    std::filesystem::path file = contentDir_ / "scenes" / (std::string(name) + ".json");
    std::error_code ec;
    // The error_code form makes a missing file an answer instead of an exception.
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return Error{label, "cannot read the file"};
    if (auto found = ContentFile(contentDir_, label); !found) return found.error();
    if (size > limits_.maxFileBytes)
        return Error{label, "larger than " + std::to_string(limits_.maxFileBytes) + " bytes"};
    // Read from what was opened: a FIFO swapped in after the checks is refused, not waited on.
    const auto text = ReadRegularFile(file, limits_.maxFileBytes);
    // Only the message is kept: the reader leaves its place empty, and the label fills it.
    if (!text) return Error{label, text.error().what};
    return BuildFromText(*text, label);
}

Result<SceneRoots> SceneLoader::BuildFromText(std::string_view text, std::string_view label) const {
    const std::string file(label);
    // Checked here as well, because text may arrive without passing through Build.
    if (text.size() > limits_.maxFileBytes)
        return Error{file, "larger than " + std::to_string(limits_.maxFileBytes) + " bytes"};
    // An object at depth d opens at bracket level 2d + 1, so the 64th stands at 129; the default
    // 256 leaves room for its components and their values.
    if (!JsonNestingWithin(text, limits_.MaxJsonDepth())) return Error{file, "nested too deeply"};
    // With exceptions turned off, bad syntax comes back as a discarded value.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return Error{file, "not valid JSON"};
    try {
        Builder builder(registry_, contentDir_, limits_);
        return builder.Run(doc);
    } catch (const Error& f) {
        // An empty place means the document as a whole and is shown as "/".
        return Error{f.where.empty() ? "/" : f.where, f.what}.In(file);
    } catch (const std::exception& e) {
        // Exceptions from the libraries know no place in the JSON, so the file alone is named.
        return Error{file, e.what()};
    }
}

}  // namespace kh
