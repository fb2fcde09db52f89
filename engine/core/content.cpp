/*
 * Finds and reads content files below a settable root folder, and checks JSON fields one at a
 * time. File errors come back as text, with JSON exceptions caught here. In a Fields reader the
 * typed reads go through Find, which refuses to look anything up once an error is recorded, so the
 * first problem survives to the end. Nested objects get their own reader from Child, and its error
 * reaches the parent only through Merge.
 */
#include "engine/core/content.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine::content {

namespace {
// The static is built on the first call, so the root is usable even while other globals are being
// initialised. SetRoot changes this same object, and later Path calls see the new folder.
std::filesystem::path& RootRef() {
#ifdef TT_CONTENT_DIR
    static std::filesystem::path root = TT_CONTENT_DIR;
#else
    static std::filesystem::path root = "content";
#endif
    return root;
}
}  // namespace

const std::filesystem::path& Root() {
    return RootRef();
}
void SetRoot(std::filesystem::path root) {
    RootRef() = std::move(root);
}
std::filesystem::path Path(std::string_view relative) {
    // An absolute `relative` replaces the root instead of being joined to it, as std::filesystem's
    // operator/ does.
    return RootRef() / std::filesystem::path(relative);
}

bool ReadText(std::string_view relative, std::string& out, std::string& error) {
    std::ifstream in(Path(relative), std::ios::binary);
    if (!in) {
        error = std::string(relative) + ": cannot open the file";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

// Unlike ReadJson, this opens the path as given, without the content root, and its errors show
// only the file name.
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.filename().string() + ": cannot open the file";
        return false;
    }
    try {
        // The assignment happens only after parsing succeeds, so on an exception `out` keeps its
        // earlier value.
        out = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        error = file.filename().string() + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    return true;
}

bool ReadJson(std::string_view relative, nlohmann::json& out, std::string& error) {
    std::string text;
    if (!ReadText(relative, text, error)) return false;
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = std::string(relative) + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    return true;
}

// The reader keeps a reference to `object`, not a copy, so the JSON must outlive it. A value that
// is not an object sets the error at once, which keeps Find from searching it.
Fields::Fields(std::string file, const nlohmann::json& object, std::string path)
    : file_(std::move(file)), object_(object), path_(std::move(path)) {
    if (!object_.is_object())
        error_ = file_ + ": " + (path_.empty() ? "the file" : "field '" + path_ + "'") + " must be an object";
}

std::string Fields::FieldPath(std::string_view name) const {
    // For example, path "keys[2]" and name "time" give "keys[2].time"; at the top level the name
    // stands alone.
    return path_.empty() ? std::string(name) : path_ + "." + std::string(name);
}

void Fields::Fail(std::string_view name, std::string_view problem) {
    if (!error_.empty()) return;
    error_ = file_ + ": field '" + FieldPath(name) + "': " + std::string(problem);
}

void Fields::Merge(const Fields& child) {
    // The child's message already holds the file and full path, so it is taken over unchanged.
    if (error_.empty() && !child.ok()) error_ = child.error();
}

bool Fields::Has(std::string_view name) const {
    return object_.is_object() && object_.contains(name);
}

// A null result means either a problem or an absent optional field; ok() tells them apart. An
// explicit JSON null counts as present, so it then fails the caller's type check even for an
// optional field.
const nlohmann::json* Fields::Find(std::string_view name, bool required, const char* expected) {
    if (!error_.empty()) return nullptr;
    auto it = object_.find(name);
    if (it == object_.end()) {
        if (required) Fail(name, std::string("missing (expected ") + expected + ")");
        return nullptr;
    }
    return &*it;
}

bool Fields::Int(std::string_view name, int& out, bool required) {
    const auto* v = Find(name, required, "an integer");
    if (v == nullptr) return false;
    // A number written as 3.0 is stored as floating point and is refused here.
    if (!v->is_number_integer()) {
        Fail(name, "expected an integer");
        return false;
    }
    const auto wide = v->get<long long>();
    // Checked while still wide: 3000000000 would not fit an int, whose largest value is
    // 2147483647.
    if (wide < INT32_MIN || wide > INT32_MAX) {
        Fail(name, "integer out of range");
        return false;
    }
    out = static_cast<int>(wide);
    return true;
}

bool Fields::Float(std::string_view name, float& out, bool required) {
    const auto* v = Find(name, required, "a number");
    if (v == nullptr) return false;
    if (!v->is_number()) {
        Fail(name, "expected a number");
        return false;
    }
    // A double beyond float range would not convert to anything defined.
    if (std::fabs(v->get<double>()) > double(std::numeric_limits<float>::max())) {
        Fail(name, v->dump() + " is beyond the range of a float");
        return false;
    }
    out = v->get<float>();
    return true;
}

bool Fields::Bool(std::string_view name, bool& out, bool required) {
    const auto* v = Find(name, required, "true or false");
    if (v == nullptr) return false;
    if (!v->is_boolean()) {
        Fail(name, "expected true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool Fields::String(std::string_view name, std::string& out, bool required) {
    const auto* v = Find(name, required, "a text");
    if (v == nullptr) return false;
    if (!v->is_string()) {
        Fail(name, "expected a text");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

const nlohmann::json* Fields::Object(std::string_view name, bool required) {
    const auto* v = Find(name, required, "an object");
    if (v != nullptr && !v->is_object()) {
        Fail(name, "expected an object");
        return nullptr;
    }
    return v;
}

const nlohmann::json* Fields::Array(std::string_view name, bool required) {
    const auto* v = Find(name, required, "a list");
    if (v != nullptr && !v->is_array()) {
        Fail(name, "expected a list");
        return nullptr;
    }
    return v;
}

// The child starts without this reader's error, so callers need Merge to carry a problem back.
Fields Fields::Child(const nlohmann::json& object, std::string_view pathPart) const {
    return Fields(file_, object, FieldPath(pathPart));
}

}  // namespace engine::content
