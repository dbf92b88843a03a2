#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTest.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "order/Catalogue.h"

namespace fotodesk {
namespace {

class CatalogueTest : public ::testing::Test {
protected:
    void addService(const std::string& kh, const std::string& type, const std::string& category,
                    const std::string& service, const SqlValue& price) {
        t.db().insert("ywkd", {{"kh", kh},
                               {"ywlx", type},
                               {"ywlb", category},
                               {"yw", service},
                               {"dw", std::string("张")},
                               {"dj", std::string("9.00")},
                               {"tsj", price}});
    }
    CustomerPricing select(const std::string& customer) {
        catalogue.setCurrentCustomer(customer);
        return catalogue.RefreshCustomerPricing();
    }
    std::vector<std::string> servicesListed() const {
        std::vector<std::string> out;
        for (const ServiceRow& row : catalogue.services()) {
            out.push_back(row.number + " " + row.category + "/" + row.service + " " +
                          row.specialPrice);
        }
        return out;
    }

    testing::TestDatabase t;
    testing::ScriptedPrompter prompter;
    Catalogue catalogue{t.db(), prompter};
};

struct PricingCase {
    const char* name;
    const char* customer;
    bool ownPrices;
    std::optional<std::string> telephone;
    const char* priceOf5Inch;
};

class CataloguePricingTest : public CatalogueTest,
                             public ::testing::WithParamInterface<PricingCase> {};

// "有价" has its own rows and a telephone; "无价" is on file with a telephone but has no rows;
// "无电话" has rows but no telephone; "路人" is not on file at all; "有" only begins an
// owner's name.
TEST_P(CataloguePricingTest, OwnRowsDecidePricesAndTelephone) {
    t.db().execute(
        "insert into custominfo(kh,tel) values('有价','138'),('无价','139'),('无电话',NULL)");
    addService("有价", "数码", "数码冲印", "5寸", std::string("0.80"));
    addService("无电话", "数码", "数码冲印", "5寸", std::string("0.90"));

    const PricingCase& c = GetParam();
    CustomerPricing pricing = select(c.customer);
    EXPECT_EQ(pricing.customerHasOwnPrices, c.ownPrices);
    EXPECT_EQ(catalogue.customerHasOwnPrices(), c.ownPrices);
    EXPECT_EQ(pricing.telephone, c.telephone);

    catalogue.LoadCatalogue("数码");
    // The template lists 5寸 at 1.00; own rows list their own special price.
    auto it = std::find_if(catalogue.services().begin(), catalogue.services().end(),
                           [](const ServiceRow& r) { return r.service == "5寸"; });
    ASSERT_NE(it, catalogue.services().end());
    EXPECT_EQ(it->specialPrice, c.priceOf5Inch);
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

INSTANTIATE_TEST_SUITE_P(
    Customers, CataloguePricingTest,
    ::testing::Values(PricingCase{"guest", "guest", false, std::nullopt, "1.00"},
                      PricingCase{"unknown", "路人", false, std::nullopt, "1.00"},
                      PricingCase{"onFileWithoutRows", "无价", false, std::nullopt, "1.00"},
                      // The owner next in the index is another customer.
                      PricingCase{"prefixOfAnOwner", "有", false, std::nullopt, "1.00"},
                      PricingCase{"ownRows", "有价", true, std::string("138"), "0.80"},
                      PricingCase{"ownRowsNoTelephone", "无电话", true, std::nullopt, "0.90"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(CatalogueTest, TemplateCatalogueIsNumberedInCategoryAndServiceOrder) {
    select("guest");
    catalogue.LoadCatalogue("零售");
    EXPECT_EQ(catalogue.categories(),
              (std::vector<std::string>{"请选择...", "相框", "相册", "存储"}));
    EXPECT_EQ(servicesListed(),
              (std::vector<std::string>{"1 存储/U盘16G 50.00", "2 相册/插页相册 45.00",
                                        "3 相框/6寸相框 15.00", "4 相框/7寸相框 20.00",
                                        "5 相框/10寸相框 35.00"}));
}

// The list is in the same order on both engines: categories and names as a person orders
// them (an empty category first, 5寸 before 12寸), rows with the same category and name in the
// order they were added; categories in the order of their first row. A category's own list
// keeps that order.
class CatalogueOrderTest : public testing::EngineTest {};
FOTODESK_ON_BOTH_ENGINES(CatalogueOrderTest);

TEST_P(CatalogueOrderTest, ServicesInNaturalOrderTiesAsAdded) {
    testing::TestDatabase t(GetParam());
    testing::ScriptedPrompter prompter;
    const std::vector<std::vector<SqlValue>> rows = {
        {std::string("相框"), std::string("5寸"), std::string("1.00")},
        {std::string("B类"), std::string("b"), std::string("2.00")},
        {std::string("相框"), std::string("12寸"), std::string("3.00")},
        {std::string("相框"), std::string("5寸"), std::string("4.00")},
        {SqlValue(), std::string("无类"), std::string("5.00")},
        {std::string("B类"), std::string("B"), std::string("6.00")},
    };
    for (const auto& row : rows) {
        t.db().insert("ywkd", {{"kh", std::string("排序")},
                               {"ywlx", std::string("数码")},
                               {"ywlb", row[0]},
                               {"yw", row[1]},
                               {"tsj", row[2]}});
    }
    Catalogue catalogue(t.db(), prompter);
    catalogue.setCurrentCustomer("排序");
    catalogue.RefreshCustomerPricing();
    catalogue.LoadCatalogue("数码");
    std::vector<std::string> listed;
    for (const ServiceRow& row : catalogue.services()) {
        listed.push_back(row.number + " " + row.category + "/" + row.service + " " +
                         row.specialPrice);
    }
    EXPECT_EQ(listed,
              (std::vector<std::string>{"1 /无类 5.00", "2 B类/B 6.00", "3 B类/b 2.00",
                                        "4 相框/5寸 1.00", "5 相框/5寸 4.00", "6 相框/12寸 3.00"}));
    EXPECT_EQ(catalogue.categories(), (std::vector<std::string>{"请选择...", "相框", "B类"}));
    catalogue.FilterByCategory("相框");
    listed.clear();
    for (const ServiceRow& row : catalogue.services()) {
        listed.push_back(row.number + " " + row.service + " " + row.specialPrice);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"1 5寸 1.00", "2 5寸 4.00", "3 12寸 3.00"}));
}

TEST_F(CatalogueTest, ChangedSpecialPricesOfOwnRowsAreListed) {
    t.db().execute(
        "insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) select 'O''Brien',ywlx,ywlb,yw,dw,dj,tsj "
        "from ywkd where kh='系统默认'");
    t.db().execute("update ywkd set tsj='0.50' where kh='O''Brien' and yw='5寸'");
    EXPECT_TRUE(select("O'Brien").customerHasOwnPrices);
    catalogue.LoadCatalogue("数码");
    auto it = std::find_if(catalogue.services().begin(), catalogue.services().end(),
                           [](const ServiceRow& r) { return r.service == "5寸"; });
    ASSERT_NE(it, catalogue.services().end());
    EXPECT_EQ(it->specialPrice, "0.50");
    EXPECT_EQ(it->doorPrice, "1.00");
}

TEST_F(CatalogueTest, TypeWithoutServicesOffersOnlyThePrompt) {
    select("guest");
    catalogue.LoadCatalogue("没有的类型");
    EXPECT_EQ(catalogue.categories(), std::vector<std::string>{"请选择..."});
    EXPECT_TRUE(catalogue.services().empty());
}

TEST_F(CatalogueTest, CategoryFilterMatchesTheNameAcrossTypesAndNumbersAgain) {
    addService("系统默认", "制作", "数码冲印", "放大", SqlValue{});  // NULL special price
    select("guest");
    catalogue.LoadCatalogue("数码");
    catalogue.FilterByCategory("数码冲印");
    ASSERT_EQ(catalogue.services().size(), 7u);
    EXPECT_EQ(catalogue.services().front().number, "1");
    EXPECT_EQ(catalogue.services().back().number, "7");
    EXPECT_EQ(catalogue.services().back().service, "放大");
    EXPECT_EQ(catalogue.services().back().specialPrice, "");

    catalogue.FilterByCategory("请选择...");
    EXPECT_TRUE(catalogue.services().empty());
}

// The search box finds services of every type by a part of the name or the category
// (letters in any case) or by the beginning of the name's pinyin initials, numbered anew.
TEST_F(CatalogueTest, SearchFindsByNameCategoryOrPinyinInitials) {
    addService("系统默认", "制作", "后期加工", "喆影精修", std::string("30.00"));
    select("guest");
    const struct {
        const char* typed;
        std::vector<std::string> found;
    } cases[] = {
        {"klgp", {"1 文件处理/刻录光盘 20.00"}},
        {"KLg", {"1 文件处理/刻录光盘 20.00"}},
        {"qzz", {"1 证件照/签证照 40.00"}},
        {"zy", {"1 后期加工/喆影精修 30.00"}},  // 喆 is outside GB2312's first level
        {"kt", {"1 后期加工/KT板 25.00"}},
        {"12", {"1 数码冲印/12寸 15.00"}},
        {"相册制作", {"1 相册制作/水晶相册 280.00", "2 相册制作/照片书 120.00"}},
        {"没有这个", {}},
    };
    for (const auto& c : cases) {
        catalogue.Search(c.typed);
        EXPECT_EQ(servicesListed(), c.found) << c.typed;
    }
    EXPECT_TRUE(prompter.finished()) << prompter.report();
}

TEST_F(CatalogueTest, DatabaseErrorIsShownAndLeavesAnEmptyList) {
    t.db().execute("drop table ywkd");
    select("guest");
    catalogue.LoadCatalogue("数码");
    EXPECT_FALSE(catalogue.customerHasOwnPrices());
    EXPECT_EQ(catalogue.categories(), std::vector<std::string>{"请选择..."});
    EXPECT_TRUE(catalogue.services().empty());
    // Each failing statement (the price choice, the catalogue) shows its error's message text
    // once, with no title of its own.
    EXPECT_EQ(prompter.shown().size(), 2u);
}

}  // namespace
}  // namespace fotodesk
