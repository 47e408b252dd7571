/*
 * Checks the record of which parameter messages have arrived against a player type count kept
 * outside it. announceTypes puts the count into the shared PlayerParam instance, while the tests
 * feed a receipt through its note calls. The receipt's answers combine the two, so a new count
 * changes what an existing receipt reports missing, with no further note call.
 */
#include "vemo/coach/parameter_receipt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/param_guard.h"
#include "vemo/common/player_param.h"

namespace {

using vemo::ParameterReceipt;

using ParameterReceiptTest = vemo_test::ParamTest;

// Announces count player types.
void announceTypes(int count) {
  const std::string msg = "(player_param (player_types " + std::to_string(count) + "))";
  vemo::PlayerParam::instance().parse(msg.c_str(), 13.0);
}

TEST_F(ParameterReceiptTest, CompleteOnlyWithEveryMessageAndEveryTypeBelowTheCount) {
  announceTypes(4);
  ParameterReceipt receipt;
  EXPECT_FALSE(receipt.complete());
  EXPECT_FALSE(receipt.figuresRead());
  EXPECT_EQ(receipt.missing(),
            (std::vector<std::string>{"server_param", "player_param", "player_type 0",
                                      "player_type 1", "player_type 2", "player_type 3"}));

  receipt.noteServerParam();
  EXPECT_FALSE(receipt.figuresRead());
  receipt.notePlayerParam();
  // Out of order, with 1 repeated, -1 negative and 7 beyond the count of 4: only 0, 1 and 3 fill
  // places below the count, which leaves 2.
  for (const int id : {3, 1, -1, 7, 1, 0}) {
    receipt.notePlayerType(id);
  }
  EXPECT_EQ(receipt.missingPlayerTypes(), std::vector<int>{2});
  EXPECT_EQ(receipt.missingPlayerTypeCount(), 1);
  EXPECT_FALSE(receipt.complete());
  // The types that came may be ranked; the missing one is never offered.
  EXPECT_TRUE(receipt.figuresRead());
  EXPECT_TRUE(receipt.playerTypeRead(3));
  EXPECT_FALSE(receipt.playerTypeRead(2));
  EXPECT_FALSE(receipt.playerTypeRead(-1));
  EXPECT_TRUE(receipt.playerTypeRead(7));

  // Repeated notes must leave the revision alone; a type not yet recorded must change it.
  const unsigned long before = receipt.revision();
  receipt.notePlayerType(1);  // read before
  receipt.noteServerParam();
  EXPECT_EQ(receipt.revision(), before);
  receipt.notePlayerType(2);
  EXPECT_NE(receipt.revision(), before);
  EXPECT_TRUE(receipt.complete());
  EXPECT_EQ(receipt.missing(), std::vector<std::string>{});

  // More types announced later: the record of 7 counts, 4..6 are missing.
  announceTypes(8);
  EXPECT_EQ(receipt.missingPlayerTypes(), (std::vector<int>{4, 5, 6}));
  EXPECT_FALSE(receipt.complete());
}

TEST_F(ParameterReceiptTest, ListsAtMostAFewOfAnyNumberOfMissingTypes) {
  // The count comes from the network.
  announceTypes(2147483647);
  ParameterReceipt receipt;
  receipt.notePlayerType(1);
  const std::vector<int> ids = receipt.missingPlayerTypes();
  ASSERT_EQ(ids.size(), ParameterReceipt::LISTED);
  EXPECT_EQ(ids[0], 0);
  EXPECT_EQ(ids[1], 2);
  EXPECT_EQ(receipt.missingPlayerTypeCount(), 2147483646L);
  // Neither server_param nor player_param was noted here, so their two names come on top of the
  // capped type ids.
  EXPECT_EQ(receipt.missing().size(), ParameterReceipt::LISTED + 2);

  // No id lies below a negative count, so no type is missing.
  announceTypes(-5);
  EXPECT_EQ(receipt.missingPlayerTypeCount(), 0);
  EXPECT_EQ(receipt.missingPlayerTypes(), std::vector<int>{});
}

}  // namespace
