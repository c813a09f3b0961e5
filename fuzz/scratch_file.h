// A file in a private temporary folder of this process, for readers that
// only take a path. Made once and overwritten by each input, so a long
// campaign does not churn the file system; the folder goes at exit.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace corvane::fuzz {

class ScratchFolder {
public:
    static const std::filesystem::path& path() {
        static ScratchFolder folder;
        return folder.path_;
    }

private:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path path_;
};

// The path of `name` in the scratch folder, holding `bytes`.
inline std::filesystem::path scratchFile(std::string_view name, std::string_view bytes) {
    const std::filesystem::path p = ScratchFolder::path() / name;
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) std::abort();
    return p;
}

}  // namespace corvane::fuzz
