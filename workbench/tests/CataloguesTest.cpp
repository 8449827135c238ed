#include "Catalogues.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

class Shelf : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder a test, so that tests run at once keep out of each other's way.
        dir_ = fs::temp_directory_path() /
               (std::string("kvcalc-shelf-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "plant");
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const fs::path& path, int kvs) {
        std::ofstream(path, std::ios::binary) << "type,dn,kvs,characteristic,rangeability,fl,xt,fd\n"
                                              << "globe,40," << kvs << ",linear,,0.9,0.72,0.46\n";
    }
    static project::Tag tag(std::optional<std::string> catalogue) {
        project::Tag t;
        t.valve = project::ValveChoice{.type = "globe", .catalogue = std::move(catalogue)};
        return t;
    }

    fs::path dir_;
};

TEST_F(Shelf, ATagsOwnFileFromTheProjectsFolderIsReadOnce) {
    write(dir_ / "plant" / "own.csv", 40);
    write(dir_ / "default.csv", 30);
    workbench::CatalogueShelf shelf(dir_ / "plant", dir_ / "default.csv");
    EXPECT_EQ(shelf.catalogueOf(tag("own.csv")).valves.at(0).kvs_m3h, 40);
    EXPECT_EQ(shelf.catalogueOf(tag(std::nullopt)).valves.at(0).kvs_m3h, 30);
    EXPECT_EQ(shelf.catalogueOf(tag((dir_ / "default.csv").string())).valves.at(0).kvs_m3h, 30);
    // Gone from the disk, the file is still the one read first.
    fs::remove(dir_ / "plant" / "own.csv");
    EXPECT_EQ(shelf.catalogueOf(tag("./own.csv")).valves.at(0).kvs_m3h, 40);
    EXPECT_TRUE(shelf.catalogueOf(project::Tag{}).valves.empty());
}

TEST_F(Shelf, AFileThatCannotBeReadSaysSoEveryTime) {
    workbench::CatalogueShelf shelf(dir_, std::nullopt);
    for (int i = 0; i < 2; ++i) {
        try {
            shelf.catalogueOf(tag("missing.csv"));
            ADD_FAILURE() << "read a missing file";
        } catch (const valve::CatalogueError& error) {
            EXPECT_EQ(error.kind(), valve::CatalogueErrorKind::ReadFailed);
            EXPECT_STREQ(error.what(), "missing.csv: cannot be opened");
        }
        // Written since, it is still the failure of the first reading.
        write(dir_ / "missing.csv", 40);
    }
}

}  // namespace
