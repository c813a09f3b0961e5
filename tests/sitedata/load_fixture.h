/*
 * Helpers for loader tests. RecordingProgress keeps every progress text so a test can later ask
 * whether one was shown. DataFolder creates a directory and reads and writes its files as
 * code-page-932 lines, as raw bytes, or through compression, so a test can lay out a folder as
 * saving would leave it.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/ini.h"
#include "common/linefile.h"
#include "sitedata/compressed_file.h"
#include "sitedata/data_files.h"
#include "sitedata/site_data_progress.h"
#include "support/temp_home.h"

// Site data folders written line by line for the loader tests.
namespace corvane::test {

using Lines = std::vector<std::string>;

struct RecordingProgress : SiteDataProgress {
    std::vector<std::string> texts;
    // The view is copied into a string, since the text it views need not outlive the call.
    void text(std::string_view t) override { texts.emplace_back(t); }
    bool showed(std::string_view t) const {
        for (const auto& x : texts)
            if (x == t) return true;
        return false;
    }
};

// A folder of data files.
class DataFolder {
public:
    // The directory and any missing parents are created on construction, so writes need no set-up.
    explicit DataFolder(std::filesystem::path dir) : dir_(std::move(dir)) { std::filesystem::create_directories(dir_); }
    const std::filesystem::path& path() const { return dir_; }
    std::filesystem::path file(std::string_view name) const { return dir_ / name; }
    bool has(std::string_view name) const { return std::filesystem::exists(file(name)); }

    void write(std::string_view name, const Lines& lines) const { writeCp932Lines(file(name), lines); }
    Lines read(std::string_view name) const { return readCp932Lines(file(name)); }
    // The lines of a .cvz.
    Lines readCompressed(std::string_view name) const { return splitCp932Lines(expandFile(file(name))); }
    // Every plain .cvx becomes a .cvz, as saving leaves a folder.
    void compressAll() const {
        // Paths are collected before any file is compressed or removed, so the directory does not
        // change while it is being iterated.
        std::vector<std::filesystem::path> plain;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            if (e.path().extension() == ".cvx") plain.push_back(e.path());
        for (const auto& p : plain) {
            // Each plain file is removed only after its compressed copy is written, leaving just
            // the compressed files.
            compressFile(p, compressedPath(p));
            std::filesystem::remove(p);
        }
    }
    void writeRaw(std::string_view name, const std::string& bytes) const { writeFileBytes(file(name), bytes); }

private:
    std::filesystem::path dir_;
};

}  // namespace corvane::test
