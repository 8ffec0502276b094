#include "shells/tiedostonimet.h"

#include <filesystem>
#include <system_error>

#include "shells/kuoriluokka.h"

namespace {

char pieneksi(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool kelpaaVartaloon(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > ' ' && u != 0x7F && c != '.' && c != '/' && c != '\\';
}

}  // namespace

bool samatNimet(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (pieneksi(a[i]) != pieneksi(b[i])) return false;
    }
    return true;
}

std::string kentanNimi(const char* field, int length) {
    std::string name;
    for (int i = 0; i < length && field[i] != ' ' && field[i] != '\0'; ++i) name += field[i];
    return name;
}

bool sopiiKuorenimeksi(std::string_view name) {
    constexpr std::string_view kPaate = ".pcx";
    if (name.size() < kPaate.size() + 1 || name.size() > kPaate.size() + 8) return false;
    const std::string_view stem = name.substr(0, name.size() - kPaate.size());
    for (char c : stem) {
        if (!kelpaaVartaloon(c)) return false;
    }
    return samatNimet(name.substr(stem.size()), kPaate);
}

std::optional<std::string> etsiTiedosto(std::string_view name) {
    std::optional<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(".", error), end; !error && it != end;
         it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        if (!samatNimet(candidate, name)) continue;
        std::error_code statusError;
        if (!it->is_regular_file(statusError)) continue;
        if (candidate == name) return candidate;
        // Of several names that differ only in case, take the same one every time.
        if (!found || candidate < *found) found = candidate;
    }
    return found;
}

std::optional<std::string> varikaavionNimi(const char* shellField) {
    const std::string shell = kentanNimi(shellField, kuoriluokka::kNameField);
    if (!sopiiKuorenimeksi(shell)) return std::nullopt;
    return shell.substr(0, shell.find('.') + 1) + "pal";
}
