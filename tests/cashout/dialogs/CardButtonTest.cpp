// The cards of the main cash-out dialog's list: each is named after its item, so a card's
// buttons (whose names repeat from card to card) can be told apart, and a tap at the centre of a
// card's "Cash out" button opens the account input.
#include "DialogsFixture.h"
#include "engine/ui/GList.h"

namespace {

using engine::ui::GComponent;
using nlohmann::json;
using test::Item;

class CardButtonTest : public test::DialogsTest {};

TEST_F(CardButtonTest, EachCardIsNamedAfterItsItemAndItsCashOutButtonOpensTheInput) {
  Start(json{{"itemList", {Item(1, 1, 0.2, 0.2), Item(2, 1, 0.5, 0.5), Item(3, 1, 0.3, 0.3), Item(4, 1, 1, 1)}},
             {"pageIdList", {1}}});
  Lua("game:SetCash(0.6)");
  for (int id : {1, 3, 2}) {
    SCOPED_TRACE(id);
    auto d = Dialog::OpenDialog({1});
    Run(0.6);
    auto* found = Child(d->pageManager().GetPage(0)->container(), "redeemList");
    auto* list = found != nullptr ? found->asList() : nullptr;
    ASSERT_NE(list, nullptr);
    list->Layout();
    std::set<std::string> names;
    for (int i = 0; i < list->numChildren(); ++i) names.insert(list->GetChildAt(i)->name());
    EXPECT_EQ(names.size(), size_t(list->numChildren())) << "card names repeat";
    auto* card = list->GetChild("card_" + std::to_string(id));
    ASSERT_NE(card, nullptr);
    auto* button = card->asCom()->GetChild("cashOutBtn");
    ASSERT_TRUE(button != nullptr && button->visible());
    TapNode(button);
    Run(0.6);
    auto input = Master::SDialogManager::instance()->Find("SRedeemInputDialog");
    ASSERT_TRUE(input && input->isOpen());
    input->Close();
    d->Close();
    Run(0.6);
  }
}

}  // namespace
