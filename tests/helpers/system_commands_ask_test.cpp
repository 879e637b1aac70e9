// ask: the yes/no question over the main window, answered by the test.
#include <gtest/gtest.h>

#include "helpers/system/system_commands.h"
#include "support/tk_fixture.h"

namespace {

class AskTest : public qvtest::TkTest {};

TEST_F(AskTest, GivesTheAnswerToTheQuestionAsked) {
  for (bool answer : {true, false}) {
    dialogs_->yes_no.push_back(answer);
    EXPECT_EQ(helpers::ask("تأكيد", "نكمل؟"), answer);
  }
  EXPECT_EQ(dialogs_->asked,
            (std::vector<std::string>{"تأكيد|نكمل؟", "تأكيد|نكمل؟"}));
}

}  // namespace
