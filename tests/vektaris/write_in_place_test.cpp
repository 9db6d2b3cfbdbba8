// A write in place that fails at any step leaves exactly the old bytes, or, where even they
// cannot be put back, says so.
#include "files/safe_file.h"
#include "support/catalogue/failing_file_calls.h"
#include "support/child_expectation.h"
#include "support/patterned_bytes.h"
#include "support/private_mounts.h"
#include "support/scratch_directory.h"

#include <cerrno>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

class WriteInPlace : public ScratchDirectory {
protected:
    // A second name makes every save of "target" a write in place.
    void makeLinkedTarget();
};

// Its length lies between the two new sizes used below, 300 and 1500, so both a growing and a
// shrinking write are covered. New images use another pattern number.
const std::string oldImage = patternedBytes(700, 1);

void WriteInPlace::makeLinkedTarget() {
    writeFile("target", oldImage);
    // Both names lead to the same file. Reading through "second name" shows what became of the
    // file itself, even if "target" were replaced by a new one.
    ASSERT_EQ(link("target", "second name"), 0);
}

TEST_F(WriteInPlace, AFailureAtAnyStepLeavesExactlyTheOldBytes) {
    for (FileStep step : everyInPlaceStep)
        for (int error : {ENOSPC, EFBIG, EIO})
            for (size_t newSize : {size_t(1500), size_t(300)}) {
                const std::string image = patternedBytes(newSize, 2);
                const std::string what = std::string(nameOf(step)) + ", errno " +
                                         std::to_string(error) + ", " + std::to_string(newSize) +
                                         " bytes";
                makeLinkedTarget();
                Save_Result result;
                {
                    // The failures last only for this block, so the checks and the clean-up after
                    // it use working file calls.
                    FailingFileCalls failing(step, error);
                    result = Write_File_Safely("target", image.data(), image.size());
                }
                // A shorter image needs no reserving.
                if (step == FileStep::reserve && newSize < oldImage.size()) {
                    EXPECT_EQ(result, Save_Result::saved) << what;
                    EXPECT_EQ(contents("second name"), image) << what;
                } else {
                    // Opening and reserving come before the first byte is changed, so nothing
                    // needs undoing. A failure at a later step must be undone, which is reported
                    // as restored.
                    const bool untouched = step == FileStep::open || step == FileStep::reserve;
                    EXPECT_EQ(result, untouched ? Save_Result::untouched : Save_Result::restored)
                        << what;
                    EXPECT_EQ(contents("second name"), oldImage) << what;
                }
                // No temporary or backup file may be left behind.
                EXPECT_EQ(entries(), (std::set<std::string>{"second name", "target"})) << what;
                // Both names must go, as link() refuses a name that already exists and the next
                // round creates it again.
                ASSERT_EQ(unlink("second name"), 0);
                ASSERT_EQ(unlink("target"), 0);
            }
}

// Writes that fail for good once the first has gone through, as a disk that dies.
TEST_F(WriteInPlace, OldBytesThatCannotBePutBackAreReportedAsDamage) {
    makeLinkedTarget();
    const std::string image = patternedBytes(1500, 2);
    Save_Result result;
    {
        DyingDisk dying(1);
        result = Write_File_Safely("target", image.data(), image.size());
    }
    // The contents are not compared: once restoring has failed, neither image can be relied on.
    EXPECT_EQ(result, Save_Result::damaged);
}

TEST_F(WriteInPlace, AFullDiskAndAFileSizeLimitLeaveTheOldBytes) {
    ASSERT_EQ(mkdir("disk", 0755), 0);
    const std::string disk = directory + "/disk";
    const IsolatedResult full = runWithOwnMounts(
        [&] {
            // The image of 1 MiB is sixteen times the size of this file system. The chdir makes
            // the relative names below land on it.
            return mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") == 0 &&
                   chdir(disk.c_str()) == 0;
        },
        [&] {
            writeFile("target", oldImage);
            const std::string image = patternedBytes(1 << 20, 2);
            return expect(link("target", "second name") == 0, "a second name") &&
                   expect(Write_File_Safely("target", image.data(), image.size()) ==
                              Save_Result::untouched,
                          "the write fails before a byte is changed") &&
                   expect(contents("second name") == oldImage, "the old bytes stay");
        });
    // Skipping leaves the whole test, so the file size limit below is not tried either.
    if (full == IsolatedResult::unavailable)
        GTEST_SKIP() << "this sandbox refuses a private mount namespace, so no small file "
                        "system can be mounted to fill";
    EXPECT_EQ(full, IsolatedResult::passed);

    makeLinkedTarget();
    // A file already past the limit: the new bytes stop at it, and so would old ones.
    const std::string big = patternedBytes(2000, 3);
    writeFile("big", big);
    ASSERT_EQ(link("big", "big's second name"), 0);
    const IsolatedResult limited = runInChild(
        [] {
            const rlimit limit = {1024, 1024};
            // By default SIGXFSZ would kill the process at the limit; when it is ignored, the
            // write fails with an error that can be handled. Both settings are made in a child, so
            // they do not stay with the test program.
            return signal(SIGXFSZ, SIG_IGN) != SIG_ERR && setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        [&] {
            const std::string image = patternedBytes(4000, 2);
            // The old 700 bytes fit under the limit of 1024, so they can be written back in full.
            // In "big" the new bytes can only reach offset 1024, and the old ones beyond it were
            // never changed, so putting back the part before it is enough.
            return expect(Write_File_Safely("target", image.data(), image.size()) !=
                              Save_Result::saved,
                          "the write fails") &&
                   expect(contents("second name") == oldImage, "the old bytes stay") &&
                   expect(Write_File_Safely("big", image.data(), 1500) == Save_Result::restored,
                          "the write past the limit fails and is undone") &&
                   expect(contents("big's second name") == big, "the big file's bytes stay");
        });
    EXPECT_EQ(limited, IsolatedResult::passed);
}

} // namespace
