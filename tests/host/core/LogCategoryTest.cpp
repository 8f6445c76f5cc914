/*
 * KvLogCategory keeps one Qt logging category per level, named "<name>.<level>". Copies share
 * these categories, and the categories outlive the original. A message reaches only its level's
 * category, and only when that level is enabled.
 */
#include "KvLogCategory.h"
#include "LogCapture.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <memory>

TEST(KvLogCategory, OneQtCategoryPerLevelSharedByCopies)
{
    auto original = std::make_unique<KvLogCategory>("Sample");
    const KvLogCategory copy(*original);
    EXPECT_EQ(QByteArray(copy.qtCategory(4).categoryName()), "Sample.4");
    EXPECT_EQ(&copy.qtCategory(2), &original->qtCategory(2));
    original.reset();  // the copy outlives the one it was made from
    LogCapture log("Sample.4");
    copy.log(4, "failure");
    copy.log(2, "trace, not enabled");
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_EQ(log.entries()[0].category, "Sample.4");
    EXPECT_EQ(log.entries()[0].text, "failure");
    EXPECT_FALSE(copy.isEnabled(2));
}
