// Authored content (content/ in the source tree): where it lives, reading its JSON and text files,
// and reading fields with errors that name the file and the field. Every loader of the game uses
// this, so a bad file always reads "<file>: field '<path>': <problem>" and the loader's documented
// fallback applies; nothing throws past a loader.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine::content {

// The content folder; defaults to the source tree's content/ (hosts may point elsewhere).
const std::filesystem::path& Root();
void SetRoot(std::filesystem::path root);
std::filesystem::path Path(std::string_view relative);

// False with error "<relative>: <problem>" when the file is missing or does not parse.
bool ReadJson(std::string_view relative, nlohmann::json& out, std::string& error);
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);
bool ReadText(std::string_view relative, std::string& out, std::string& error);

// Field reader over one JSON object. The first problem is kept; later reads after a problem are
// skipped and return false, so a loader can read every field and check ok() once.
class Fields {
public:
    Fields(std::string file, const nlohmann::json& object, std::string path = {});

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& file() const { return file_; }

    // Required fields fail when missing; optional ones leave `out` as it is.
    bool Int(std::string_view name, int& out, bool required = true);
    bool Float(std::string_view name, float& out, bool required = true);
    bool Bool(std::string_view name, bool& out, bool required = true);
    bool String(std::string_view name, std::string& out, bool required = true);
    bool Has(std::string_view name) const;
    // The sub-object or array element as a reader of its own (sharing nothing with this one).
    const nlohmann::json* Object(std::string_view name, bool required = true);
    const nlohmann::json* Array(std::string_view name, bool required = true);
    Fields Child(const nlohmann::json& object, std::string_view pathPart) const;
    // Records a problem found by the caller, e.g. a value out of range.
    void Fail(std::string_view name, std::string_view problem);

    // Adopts the first problem of a child reader.
    void Merge(const Fields& child);

private:
    const nlohmann::json* Find(std::string_view name, bool required, const char* expected);
    std::string FieldPath(std::string_view name) const;

    std::string file_;
    const nlohmann::json& object_;
    std::string path_;
    std::string error_;
};

}  // namespace engine::content
