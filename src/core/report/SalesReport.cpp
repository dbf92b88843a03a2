#include "SalesReport.h"

#include <cstdio>
#include <map>

#include "common/ShopNames.h"
#include "data/Database.h"
#include "order/CounterFields.h"

namespace fotodesk {
namespace {

// A stored amount text as whole cents. Texts that are no number count 0, as everywhere.
std::string CentsOf(const std::string& column) {
    return "CAST(ROUND(COALESCE(CAST(" + column + " AS REAL), 0) * 100) AS INTEGER)";
}

// What an order asked for after its discount, in cents.
std::string DueCents(const std::string& order) {
    return "(" + CentsOf(order + ".je") + " - " + CentsOf(order + ".yh") + ")";
}

SqlParams Period(const ReportRequest& r) {
    return {LocalDateTime{r.from.year, r.from.month, r.from.day, 0, 0, 0}.isoText(),
            LocalDateTime{r.to.year, r.to.month, r.to.day, 23, 59, 59}.isoText()};
}

long long ToLong(std::string_view text) {
    return text.empty() ? 0 : std::stoll(std::string(text));
}

Money Cents(std::string_view text) {
    return Money::FromCents(ToLong(text));
}

// "12.5%" of a whole; "0.0%" when the whole is nothing.
std::string ShareText(Money part, Money whole) {
    if (whole.cents() == 0) {
        return "0.0%";
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f%%",
                  100.0 * static_cast<double>(part.cents()) / static_cast<double>(whole.cents()));
    return buffer;
}

// The days since 1970-01-01 of a civil date, and back.
long long DaysOf(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string DayText(long long days) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2);
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld", y, m, d);
    return buffer;
}

// Amount rows as a shares section: label, amount, share.
ReportSection SharesSection(const char* title, const char* labelHeader,
                            const std::vector<std::pair<std::string, Money>>& parts) {
    ReportSection s;
    s.title = title;
    s.chart = ReportSection::Chart::Shares;
    s.headers = {labelHeader, "金额", "占比"};
    Money whole;
    for (const auto& [label, amount] : parts) {
        whole += amount;
    }
    for (const auto& [label, amount] : parts) {
        s.labels.push_back(label);
        s.values.push_back(amount);
        s.rows.push_back({label, amount.text(), ShareText(amount, whole)});
    }
    s.rows.push_back({"合计", whole.text(), whole.isZero() ? "0.0%" : "100.0%"});
    return s;
}

// The business of a line: area lines by their processing type, catalogue lines by the
// template's business type of their category and service.
std::string LineBusinessSql() {
    return "CASE WHEN COALESCE(m.ywlx, '') <> '' THEN ? ELSE COALESCE(t.ywlx, ?) END";
}

std::string LinesFromSql() {
    return " FROM lsdj o JOIN djmx m ON m.dh = o.dh"
           " LEFT JOIN (SELECT ywlb, yw, MIN(ywlx) AS ywlx FROM ywkd WHERE kh = ?"
           " GROUP BY ywlb, yw) t ON t.ywlb = m.ywlb AND t.yw = m.ywmc"
           " WHERE o.sj BETWEEN ? AND ?";
}

}  // namespace

std::string SalesReport::BucketOf(const std::string& day, ReportGrouping grouping) {
    if (day.size() < 10) {
        return day;
    }
    switch (grouping) {
        case ReportGrouping::Day:
            return day.substr(0, 10);
        case ReportGrouping::Month:
            return day.substr(0, 7);
        case ReportGrouping::Week: {
            const int y = std::atoi(day.substr(0, 4).c_str());
            const int m = std::atoi(day.substr(5, 2).c_str());
            const int d = std::atoi(day.substr(8, 2).c_str());
            const long long days = DaysOf(y, m, d);
            // 1970-01-01 was a Thursday: Monday is 3 days before it.
            const long long weekday = ((days + 3) % 7 + 7) % 7;  // 0 for Monday
            return DayText(days - weekday) + "起";
        }
    }
    return day;
}

ReportSection SalesReport::Sales(Database& db, const ReportRequest& request) {
    // Summed per day by the engine; days go into weeks or months here, where the calendar is.
    struct Bucket {
        long long orders = 0;
        Money sales;
        Money due;
    };
    std::map<std::string, Bucket> buckets;
    db.scan("SELECT substr(sj, 1, 10) AS d, COUNT(*), SUM(" + CentsOf("je") + "), SUM(" +
                DueCents("lsdj") + ") FROM lsdj WHERE sj BETWEEN ? AND ? GROUP BY d ORDER BY d",
            Period(request), [&](const RowCursor& row) {
                Bucket& b = buckets[BucketOf(std::string(row.text(0)), request.grouping)];
                b.orders += ToLong(row.text(1));
                b.sales += Cents(row.text(2));
                b.due += Cents(row.text(3));
            });
    ReportSection s;
    s.title = kSalesTitle;
    s.headers = {"时间", "订单数", "销售金额", "折后金额"};
    Bucket total;
    for (const auto& [label, b] : buckets) {
        s.labels.push_back(label);
        s.values.push_back(b.due);
        s.rows.push_back({label, std::to_string(b.orders), b.sales.text(), b.due.text()});
        total.orders += b.orders;
        total.sales += b.sales;
        total.due += b.due;
    }
    s.rows.push_back({"合计", std::to_string(total.orders), total.sales.text(), total.due.text()});
    return s;
}

ReportSection SalesReport::BusinessTypes(Database& db, const ReportRequest& request) {
    std::vector<std::pair<std::string, Money>> parts;
    SqlParams params = {std::string(kAreaBusiness), std::string(kOtherBusiness),
                        std::string(kTemplateCustomer)};
    for (SqlValue& v : Period(request)) {
        params.push_back(std::move(v));
    }
    db.scan("SELECT " + LineBusinessSql() + " AS b, SUM(" + CentsOf("m.xj") + ") AS amount" +
                LinesFromSql() + " GROUP BY b ORDER BY amount DESC, b",
            params, [&](const RowCursor& row) {
                parts.emplace_back(std::string(row.text(0)), Cents(row.text(1)));
            });
    return SharesSection(kTypesTitle, "业务类型", parts);
}

ReportSection SalesReport::Categories(Database& db, const ReportRequest& request) {
    std::vector<std::pair<std::string, Money>> parts;
    SqlParams params = {std::string(kTemplateCustomer)};
    for (SqlValue& v : Period(request)) {
        params.push_back(std::move(v));
    }
    db.scan(
        "SELECT CASE WHEN COALESCE(m.ywlx, '') <> '' THEN m.ywlx ELSE COALESCE(m.ywlb, '') END"
        " AS c, SUM(" +
            CentsOf("m.xj") + ") AS amount" + LinesFromSql() +
            " GROUP BY c ORDER BY amount DESC, c",
        params, [&](const RowCursor& row) {
            parts.emplace_back(std::string(row.text(0)), Cents(row.text(1)));
        });
    return SharesSection(kCategoriesTitle, "业务类别", parts);
}

ReportSection SalesReport::TopServices(Database& db, const ReportRequest& request) {
    SqlParams params = Period(request);
    params.emplace_back(static_cast<long long>(request.top));
    ReportSection s;
    s.title = kServicesTitle;
    s.headers = {"业务", "明细数", "数量", "金额"};
    db.scan(
        "SELECT CASE WHEN COALESCE(m.ywlx, '') <> '' THEN m.ywlx ELSE"
        " COALESCE(m.ywlb, '') || '-' || COALESCE(m.ywmc, '') END AS service,"
        " COUNT(*), SUM(CAST(COALESCE(CAST(m.sl AS REAL), 0) AS INTEGER)), SUM(" +
            CentsOf("m.xj") +
            ") AS amount FROM lsdj o JOIN djmx m ON m.dh = o.dh WHERE o.sj BETWEEN ? AND ?"
            " GROUP BY service ORDER BY amount DESC, service LIMIT ?",
        params, [&](const RowCursor& row) {
            const Money amount = Cents(row.text(3));
            s.labels.emplace_back(row.text(0));
            s.values.push_back(amount);
            s.rows.push_back({std::string(row.text(0)), std::string(row.text(1)),
                              std::to_string(ToLong(row.text(2))), amount.text()});
        });
    return s;
}

ReportSection SalesReport::TopCustomers(Database& db, const ReportRequest& request) {
    SqlParams params = Period(request);
    params.emplace_back(static_cast<long long>(request.top));
    ReportSection s;
    s.title = kCustomersTitle;
    s.headers = {"客户名称", "订单数", "折后金额"};
    db.scan(
        "SELECT COALESCE(khmc, '') AS customer, COUNT(*), SUM(" + DueCents("lsdj") +
            ") AS amount FROM lsdj WHERE sj BETWEEN ? AND ?"
            " GROUP BY customer ORDER BY amount DESC, customer LIMIT ?",
        params, [&](const RowCursor& row) {
            const Money amount = Cents(row.text(2));
            s.labels.emplace_back(row.text(0));
            s.values.push_back(amount);
            s.rows.push_back({std::string(row.text(0)), std::string(row.text(1)), amount.text()});
        });
    return s;
}

ReportSection SalesReport::Payments(Database& db, const ReportRequest& request) {
    // What an order took is stored with it (zffs, ssje); an order of an older version counts
    // its amount received, up to what was due, as cash.
    const std::string due = DueCents("lsdj");
    const std::string taken = "CASE WHEN zffs IS NULL THEN (CASE WHEN " + CentsOf("xs") + " < " +
                              due + " THEN " + CentsOf("xs") + " ELSE " + due + " END) ELSE " +
                              CentsOf("ssje") + " END";
    SqlParams params = {std::string(kPaymentMethodNames[int(PaymentMethod::Deposit)])};
    for (SqlValue& v : Period(request)) {
        params.push_back(std::move(v));
    }
    Money cash;
    Money deposit;
    Money credit;
    db.scan("SELECT CASE WHEN zffs = ? THEN 1 ELSE 0 END AS byDeposit, SUM(" + taken +
                "), SUM(CASE WHEN " + due + " > " + taken + " THEN " + due + " - (" + taken +
                ") ELSE 0 END) FROM lsdj WHERE sj BETWEEN ? AND ? GROUP BY byDeposit",
            params, [&](const RowCursor& row) {
                (row.text(0) == "1" ? deposit : cash) += Cents(row.text(1));
                credit += Cents(row.text(2));
            });
    return SharesSection(kPaymentsTitle, "收款方式",
                         {{"现金", cash}, {"预存款", deposit}, {"欠款", credit}});
}

ReportSection SalesReport::Discounts(Database& db, const ReportRequest& request) {
    SqlParams params = {std::string(kNoOperator)};
    for (SqlValue& v : Period(request)) {
        params.push_back(std::move(v));
    }
    ReportSection s;
    s.title = kDiscountsTitle;
    s.headers = {"操作员", "优惠单数", "优惠金额"};
    Money total;
    long long orders = 0;
    db.scan("SELECT CASE WHEN COALESCE(czy, '') = '' THEN ? ELSE czy END AS who, SUM(CASE WHEN " +
                CentsOf("yh") + " <> 0 THEN 1 ELSE 0 END), SUM(" + CentsOf("yh") +
                ") AS amount FROM lsdj WHERE sj BETWEEN ? AND ? GROUP BY who"
                " ORDER BY amount DESC, who",
            params, [&](const RowCursor& row) {
                const Money amount = Cents(row.text(2));
                s.labels.emplace_back(row.text(0));
                s.values.push_back(amount);
                s.rows.push_back(
                    {std::string(row.text(0)), std::to_string(ToLong(row.text(1))), amount.text()});
                total += amount;
                orders += ToLong(row.text(1));
            });
    s.rows.push_back({"合计", std::to_string(orders), total.text()});
    return s;
}

std::vector<ReportSection> SalesReport::Run(Database& db, const ReportRequest& request) {
    return {Sales(db, request),       BusinessTypes(db, request), Categories(db, request),
            TopServices(db, request), TopCustomers(db, request),  Payments(db, request),
            Discounts(db, request)};
}

}  // namespace fotodesk
