#pragma once
#include <filesystem>
#include <string_view>

// A site data folder: where its files are and how a run prepares it.
namespace corvane {

class SiteDataFolder {
public:
    explicit SiteDataFolder(std::filesystem::path dir) : dir_(std::move(dir)) {}
    const std::filesystem::path& path() const { return dir_; }
    std::filesystem::path file(std::string_view name) const { return dir_ / name; }
    bool has(std::string_view name) const;

    // A new run: the folder and everything in it are deleted and made anew.
    void recreate() const;
    // Any run: creates the folder when missing and gives the finalised files
    // left by an earlier run their working names again (Error.cvx becomes
    // Errata.cvx, Path.cvx becomes Pth.cvx). When the working file exists
    // too it already holds everything the finalised one does and is kept.
    // Throws corvane::Error when the folder cannot be prepared.
    void prepareForRun() const;

private:
    std::filesystem::path dir_;
};

}  // namespace corvane
