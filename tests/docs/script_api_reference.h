#pragma once

// Reads docs/script-api.md. The reference marks a class with a "## Name"
// heading, a method with a table row "| `Name(...)` | arguments | result |"
// (the class's own name stands for its constructor) and a constant with a
// row "| `NAME` | value |". Arguments are "none" or a comma list of
// "integer", "float" and "string", each optionally "×N". A constructor error
// is a row whose second cell quotes a "Name.constructor():..." message.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace brelt::test {

struct DocumentedConstant {
    long value = 0;
    std::string owner;
};

struct MethodForm {
    std::vector<std::string> types;
};

struct ScriptApi {
    std::vector<std::string> classes;  // in the order they appear
    std::map<std::string, std::set<std::string>> methods;
    std::map<std::string, std::map<std::string, std::vector<MethodForm>>> forms;
    std::map<std::string, DocumentedConstant> constants;
    std::map<std::string, std::set<std::string>> constructorErrors;
    std::vector<std::string> globals;  // root slots other than the host's classes
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string ToUpper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

inline bool IsIdentifier(std::string_view text) {
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The cells of a table row "| a | b | c |", trimmed.
inline std::vector<std::string> Cells(std::string_view row) {
    std::vector<std::string> cells;
    if (!row.starts_with("|")) return cells;
    for (size_t at = 1, next; (next = row.find('|', at)) != std::string_view::npos; at = next + 1) {
        std::string_view cell = row.substr(at, next - at);
        while (!cell.empty() && cell.front() == ' ') cell.remove_prefix(1);
        while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
        cells.emplace_back(cell);
    }
    return cells;
}

// "integer ×4, float" -> integer, integer, integer, integer, float.
inline std::vector<std::string> ArgumentTypes(const std::string& cell) {
    std::vector<std::string> types;
    std::istringstream parts(cell);
    for (std::string part; std::getline(parts, part, ',');) {
        std::istringstream words(part);
        std::string type, times;
        words >> type >> times;
        if (type != "integer" && type != "float" && type != "string") continue;
        const int count = times.starts_with("×") ? std::stoi(times.substr(std::string("×").size())) : 1;
        types.insert(types.end(), count, type);
    }
    return types;
}

inline ScriptApi ParseReference(const std::string& text) {
    ScriptApi api;
    std::string current;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("# ") || line.starts_with("## ")) {
            current = line.starts_with("## ") && IsIdentifier(line.substr(3)) ? line.substr(3) : "";
            if (!current.empty()) api.classes.push_back(current);
            continue;
        }
        const std::vector<std::string> cells = Cells(line);
        if (current.empty() || cells.size() < 2) continue;
        const std::string error = "\"" + current + ".constructor():";
        if (cells[1].starts_with(error) && cells[1].ends_with("\"")) {
            api.constructorErrors[current].insert(cells[1].substr(1, cells[1].size() - 2));
            continue;
        }
        if (!cells[0].starts_with("`")) continue;
        const size_t close = cells[0].find('`', 1);
        const std::string code = cells[0].substr(1, close == std::string::npos ? 0 : close - 1);
        const size_t paren = code.find('(');
        if (paren != std::string::npos && code.ends_with(")") && IsIdentifier(code.substr(0, paren)) && cells.size() >= 3) {
            const std::string name = code.substr(0, paren) == current ? "constructor" : code.substr(0, paren);
            api.methods[current].insert(name);
            api.forms[current][name].push_back({ArgumentTypes(cells[1])});
        } else if (IsIdentifier(code) && std::isupper(static_cast<unsigned char>(code[0])) &&
                   code == ToUpper(code) && !cells[1].empty() &&
                   cells[1].find_first_not_of("-0123456789") == std::string::npos) {
            api.constants[code] = {std::stol(cells[1]), current};
        }
    }
    return api;
}

}  // namespace brelt::test
