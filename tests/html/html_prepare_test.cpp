#include "html/html_prepare.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(PrepareText, Cases) {
    struct Case {
        const char* name;
        const char* body;
        bool neglect;
        const char* expected;
    };
    const Case cases[] = {
        {"base removed", "a<BASE href=\"x\">b<base>c", false, "abc"},
        {"unclosed base drops the rest", "a<base href=x b", false, "a"},
        {"scripts kept without neglect", "<script>x</script>", false, "<script>x</script>"},
        {"script contents removed", "a<SCRIPT type=t>go('l.html')</Script>b<script>y</script>", true,
         "a<SCRIPT type=t></Script>b<script></script>"},
        {"script opening without '>'", "a<script src=x", true, "a"},
        {"script never closed", "a<script>b<a href=c>", true, "a<script>"},
        {"comments removed", "a<!-- x -->b<!---->c", false, "abc"},
        {"unclosed comment hides the rest", "a<!-- x <a href=\"b.html\">", false, "a"},
        {"script removed before comments", "<script><!--</script>x-->y", true, "<script></script>x-->y"},
    };
    for (const Case& c : cases) EXPECT_EQ(prepareText(c.body, c.neglect), c.expected) << c.name;
}

}  // namespace
}  // namespace corvane
