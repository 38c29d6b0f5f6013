/*
 * Pins down how kh::Error, kh::Result and kh::Status report failure: the place comes before the
 * reason in a message, and asking for the side that is not held throws.
 */
#include <gtest/gtest.h>

#include "platform/Result.h"

namespace {

TEST(ResultTest, MessagesSayWhereThenWhat) {
    struct Case {
        kh::Error error;
        const char* message;
    } cases[] = {
        {{"", "bad scene name \"x\""}, "bad scene name \"x\""},
        {{"scenes/a.json", "not valid JSON"}, "scenes/a.json: not valid JSON"},
        {kh::Error{"/objects/3/components/0/type", "unknown component type \"Moov\""}.In("scenes/room1.json"),
         "scenes/room1.json: /objects/3/components/0/type: unknown component type \"Moov\""},
        {kh::Error{"", "it leads out of content/"}.In("pictures/a.svg"), "pictures/a.svg: it leads out of content/"},
    };
    // Result and Status must pass the error's message on unchanged, so callers can print any of
    // the three.
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.Message(), c.message);
        EXPECT_EQ(kh::Result<int>(c.error).Message(), c.message);
        EXPECT_EQ(kh::Status(c.error).Message(), c.message);
    }
}

TEST(ResultTest, HoldsAValueOrAnErrorAndRefusesToMixThemUp) {
    kh::Result<std::string> found(std::string("here"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found.value(), "here");
    EXPECT_EQ(found.Message(), "");
    // Reading the wrong side is a mistake in the calling code, so it throws instead of returning
    // an empty error.
    EXPECT_THROW((void)found.error(), kh::ProgrammerError);

    kh::Result<std::string> missing(kh::Error{"a", "gone"});
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error().what, "gone");
    EXPECT_THROW((void)missing.value(), kh::ProgrammerError);

    // A default Status is a success, and so has no error to read.
    EXPECT_TRUE(kh::Status());
    EXPECT_THROW((void)kh::Status().error(), kh::ProgrammerError);
    EXPECT_FALSE(kh::Status(kh::Error{"", "no"}));
}

}  // namespace
