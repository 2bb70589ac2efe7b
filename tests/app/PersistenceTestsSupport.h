/*
 * Each test gets a folder under the system temporary path, named with a random number. The folder
 * is created in the constructor and removed in the destructor, with any error ignored. The static
 * helpers read and write whole files in binary mode and list the entries of one folder by name
 * prefix.
 */
#pragma once
// A fresh folder per test and small file helpers for the persistence suites.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace corvane::testing {

class TemporaryFolderTest : public ::testing::Test {
protected:
    TemporaryFolderTest()
        : root(std::filesystem::temp_directory_path() / ("velmora-persist-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(root);
    }
    ~TemporaryFolderTest() override {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::filesystem::remove_all(root, ignored);
    }

    static std::string readText(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void writeText(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        // Parent folders are made first, and an existing file is truncated and replaced.
        std::ofstream(file, std::ios::binary) << text;
    }
    // Files in `folder` whose names start with `prefix`.
    static std::vector<std::filesystem::path> filesStartingWith(const std::filesystem::path& folder,
                                                                const std::string& prefix) {
        std::vector<std::filesystem::path> out;
        // Not recursive and in no fixed order; it throws if the folder is missing.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().starts_with(prefix)) out.push_back(entry.path());
        return out;
    }

    std::filesystem::path root;
};

}  // namespace corvane::testing
