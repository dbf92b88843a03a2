#include "SalesReport.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>

#include "common/ShopNames.h"
#include "data/Database.h"
#include "order/CounterFields.h"

namespace fotodesk {
namespace {

using Column = XlsxSheet::Column;

// A stored number text as a real number, read as SQLite reads a text: the longest leading
// part that is a number, after spaces; 0 when there is none (an empty text, a NULL, a word).
// The server refuses to cast such texts, so there the leading number is cut out first, and
// read as a double, as SQLite's REAL is.
std::string NumberOf(Database::Kind engine, const std::string& column) {
    if (engine == Database::Kind::Sqlite) {
        return "COALESCE(CAST(" + column + " AS REAL), 0)";
    }
    return "COALESCE(CAST(substring(" + column +
           " from '^[[:space:]]*([-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][-+]?[0-9]+)?)')"
           " AS DOUBLE PRECISION), 0)";
}

// A stored amount text as whole cents, rounded half away from zero (SQLite's ROUND; the
// server's round of a double would round halves to even).
std::string CentsOf(Database::Kind engine, const std::string& column) {
    const std::string hundredfold = "(" + NumberOf(engine, column) + " * 100)";
    if (engine == Database::Kind::Sqlite) {
        return "CAST(ROUND" + hundredfold + " AS INTEGER)";
    }
    return "CAST(trunc(" + hundredfold + " + 0.5 * sign" + hundredfold + ") AS BIGINT)";
}

// A stored quantity text as a whole number, its fraction cut off.
std::string WholeOf(Database::Kind engine, const std::string& column) {
    if (engine == Database::Kind::Sqlite) {
        return "CAST(" + NumberOf(engine, column) + " AS INTEGER)";
    }
    return "CAST(trunc(" + NumberOf(engine, column) + ") AS BIGINT)";
}

// What an order asked for after its discount, in cents.
std::string DueCents(Database::Kind engine, const std::string& order) {
    return "(" + CentsOf(engine, order + ".je") + " - " + CentsOf(engine, order + ".yh") + ")";
}

SqlParams Period(const ReportRequest& r) {
    return {LocalDateTime{r.from.year, r.from.month, r.from.day, 0, 0, 0}.isoText(),
            LocalDateTime{r.to.year, r.to.month, r.to.day, 23, 59, 59}.isoText()};
}

long long ToLong(std::string_view text) {
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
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

// The days since 1970-01-01 of a stored day "2026-12-13"; a text too short counts as day 0.
long long DaysOfText(const std::string& day) {
    if (day.size() < 10) {
        return 0;
    }
    return DaysOf(std::atoi(day.substr(0, 4).c_str()), std::atoi(day.substr(5, 2).c_str()),
                  std::atoi(day.substr(8, 2).c_str()));
}

// The longest period whose every day gets a bar: about ten years.
constexpr long long kMaxFilledDays = 3700;

// Amount rows as a shares section: label, amount, share.
ReportSection SharesSection(const char* title, const char* labelHeader,
                            const std::vector<std::pair<std::string, Money>>& parts) {
    ReportSection s;
    s.title = title;
    s.chart = ReportSection::Chart::Shares;
    s.headers = {labelHeader, "金额", "占比"};
    s.columns = {Column::Text, Column::Money, Column::Text};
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

// Amount rows of a shares section, largest first, equal amounts by their label's bytes (as
// the engines order texts).
std::vector<std::pair<std::string, Money>> Ranked(const std::map<std::string, Money>& sums) {
    std::vector<std::pair<std::string, Money>> parts(sums.begin(), sums.end());
    std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
        return a.second.cents() > b.second.cents();
    });
    return parts;
}

// The lines of a period with equal processing type, category and service, summed.
struct LineGroup {
    std::string area;      // the processing type of an area line; empty for catalogue lines
    std::string category;  // empty for NULL
    std::string service;   // empty for NULL
    bool unnamed = false;  // category or service NULL: no template row names it
    long long lines = 0;
    long long quantity = 0;
    long long cents = 0;
};

long long Add(long long a, long long b) {
    long long sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        // Only damaged amounts come near: held at the limit rather than wrapped.
        return b > 0 ? std::numeric_limits<long long>::max()
                     : std::numeric_limits<long long>::min();
    }
    return sum;
}

// Every line of the period in one pass. SQLite reads the texts as numbers and the groups are
// summed here in a hash table, as its GROUP BY would sort a year's million lines first; the
// server sums them itself (by hashing) and sends only the groups.
std::vector<LineGroup> LineGroups(Database& db, const ReportRequest& request) {
    const Database::Kind engine = db.kind();
    const bool server = engine != Database::Kind::Sqlite;
    const std::string cents = CentsOf(engine, "m.xj");
    const std::string quantity = WholeOf(engine, "m.sl");
    const std::string sql =
        "SELECT COALESCE(m.ywlx, ''), COALESCE(m.ywlb, ''), COALESCE(m.ywmc, ''),"
        " CASE WHEN m.ywlb IS NULL OR m.ywmc IS NULL THEN 1 ELSE 0 END, " +
        (server ? "SUM(" + cents + "), SUM(" + quantity + "), COUNT(*)"
                : cents + ", " + quantity + ", 1") +
        " FROM lsdj o JOIN djmx m ON m.dh = o.dh WHERE o.sj BETWEEN ? AND ?" +
        (server ? " GROUP BY 1, 2, 3, 4" : "");
    std::vector<LineGroup> groups;
    std::unordered_map<std::string, size_t> index;
    std::string key;
    auto appendPart = [&key](std::string_view part) {
        const uint32_t size = static_cast<uint32_t>(part.size());
        key.append(reinterpret_cast<const char*>(&size), sizeof size);
        key.append(part);
    };
    db.scan(sql, Period(request), [&](const RowCursor& row) {
        key.clear();
        appendPart(row.text(0));
        appendPart(row.text(1));
        appendPart(row.text(2));
        key += row.text(3);
        auto [at, added] = index.try_emplace(key, groups.size());
        if (added) {
            LineGroup group;
            group.area = row.text(0);
            group.category = row.text(1);
            group.service = row.text(2);
            group.unnamed = row.text(3) == "1";
            groups.push_back(std::move(group));
        }
        LineGroup& group = groups[at->second];
        group.lines += ToLong(row.text(6));
        group.quantity = Add(group.quantity, ToLong(row.text(5)));
        group.cents = Add(group.cents, ToLong(row.text(4)));
    });
    return groups;
}

// The business type of catalogue lines: that of the template's row of their category and
// service (the first by name when several rows share them), or "other".
std::map<std::pair<std::string, std::string>, std::string> TemplateBusinessTypes(Database& db) {
    std::map<std::pair<std::string, std::string>, std::string> types;
    db.scan(
        "SELECT ywlb, yw, COALESCE(MIN(ywlx), ?) FROM ywkd WHERE kh = ?"
        " AND ywlb IS NOT NULL AND yw IS NOT NULL GROUP BY ywlb, yw",
        {std::string(SalesReport::kOtherBusiness), std::string(kTemplateCustomer)},
        [&](const RowCursor& row) {
            types[{std::string(row.text(0)), std::string(row.text(1))}] = row.text(2);
        });
    return types;
}

ReportSection TypesSection(Database& db, const std::vector<LineGroup>& groups) {
    std::map<std::string, Money> sums;
    std::map<std::pair<std::string, std::string>, std::string> types;
    bool typesRead = false;
    for (const LineGroup& g : groups) {
        std::string label = SalesReport::kAreaBusiness;
        if (g.area.empty()) {
            if (!typesRead) {
                types = TemplateBusinessTypes(db);
                typesRead = true;
            }
            const auto found = g.unnamed ? types.end() : types.find({g.category, g.service});
            label = found == types.end() ? SalesReport::kOtherBusiness : found->second;
        }
        sums[label] += Money::FromCents(g.cents);
    }
    return SharesSection(SalesReport::kTypesTitle, "业务类型", Ranked(sums));
}

ReportSection CategoriesSection(const std::vector<LineGroup>& groups) {
    std::map<std::string, Money> sums;
    for (const LineGroup& g : groups) {
        sums[g.area.empty() ? g.category : g.area] += Money::FromCents(g.cents);
    }
    return SharesSection(SalesReport::kCategoriesTitle, "业务类别", Ranked(sums));
}

ReportSection ServicesSection(const std::vector<LineGroup>& groups, int top) {
    struct Service {
        long long lines = 0;
        long long quantity = 0;
        long long cents = 0;
    };
    std::map<std::string, Service> services;
    for (const LineGroup& g : groups) {
        Service& s = services[g.area.empty() ? g.category + "-" + g.service : g.area];
        s.lines += g.lines;
        s.quantity = Add(s.quantity, g.quantity);
        s.cents = Add(s.cents, g.cents);
    }
    std::vector<std::pair<std::string, Service>> ranked(services.begin(), services.end());
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second.cents > b.second.cents; });
    ReportSection s;
    s.title = SalesReport::kServicesTitle;
    s.headers = {"业务", "明细数", "数量", "金额"};
    s.columns = {Column::Text, Column::Number, Column::Number, Column::Money};
    for (size_t i = 0; i < ranked.size() && static_cast<long long>(i) < top; ++i) {
        const auto& [label, service] = ranked[i];
        const Money amount = Money::FromCents(service.cents);
        s.labels.push_back(label);
        s.values.push_back(amount);
        s.rows.push_back({label, std::to_string(service.lines), std::to_string(service.quantity),
                          amount.text()});
    }
    return s;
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

std::vector<std::string> SalesReport::ChartLabels(const ReportSection& section) {
    // Only dates of one year: "YYYY-MM-DD" with or without the week's mark after it.
    auto dated = [](const std::string& label) {
        return label.size() >= 10 && label[4] == '-' && label[7] == '-' &&
               std::all_of(label.begin(), label.begin() + 4,
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::vector<std::string>& labels = section.labels;
    const bool oneYear =
        !labels.empty() && std::all_of(labels.begin(), labels.end(), [&](const std::string& l) {
            return dated(l) && l.compare(0, 4, labels.front(), 0, 4) == 0;
        });
    if (!oneYear) {
        return labels;
    }
    std::vector<std::string> shortened;
    for (const std::string& label : labels) {
        shortened.push_back(label.substr(5));
    }
    return shortened;
}

ReportSection SalesReport::Sales(Database& db, const ReportRequest& request) {
    // Summed per day by the engine; days go into weeks or months here, where the calendar is.
    struct Bucket {
        long long orders = 0;
        Money sales;
        Money due;
    };
    std::map<std::string, Bucket> buckets;
    std::string firstDay;
    std::string lastDay;
    db.scan("SELECT substr(sj, 1, 10) AS d, COUNT(*), SUM(" + CentsOf(db.kind(), "je") + "), SUM(" +
                DueCents(db.kind(), "lsdj") +
                ") FROM lsdj WHERE sj BETWEEN ? AND ? GROUP BY d ORDER BY d",
            Period(request), [&](const RowCursor& row) {
                const std::string day(row.text(0));
                Bucket& b = buckets[BucketOf(day, request.grouping)];
                b.orders += ToLong(row.text(1));
                b.sales += Cents(row.text(2));
                b.due += Cents(row.text(3));
                if (firstDay.empty()) {
                    firstDay = day;
                }
                lastDay = day;
            });
    // Every day, week or month of the period has its bar, those without sales at zero, so
    // the trend shows the quiet days too. A period of many years is filled only from its
    // first to its last day with sales, so a mistyped year makes no endless table.
    long long from = DaysOf(request.from.year, request.from.month, request.from.day);
    long long to = DaysOf(request.to.year, request.to.month, request.to.day);
    if (to - from > kMaxFilledDays && !firstDay.empty()) {
        from = std::max(from, DaysOfText(firstDay));
        to = std::min(to, DaysOfText(lastDay));
    }
    if (to - from <= kMaxFilledDays) {
        for (long long day = from; day <= to; ++day) {
            buckets.try_emplace(BucketOf(DayText(day), request.grouping));
        }
    }
    ReportSection s;
    s.title = kSalesTitle;
    s.headers = {"时间", "订单数", "销售金额", "折后金额"};
    s.columns = {Column::Text, Column::Number, Column::Money, Column::Money};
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

SalesReport::LineParts SalesReport::LinesOfPeriod(Database& db, const ReportRequest& request) {
    const std::vector<LineGroup> groups = LineGroups(db, request);
    return {TypesSection(db, groups), CategoriesSection(groups),
            ServicesSection(groups, request.top)};
}

ReportSection SalesReport::BusinessTypes(Database& db, const ReportRequest& request) {
    return TypesSection(db, LineGroups(db, request));
}

ReportSection SalesReport::Categories(Database& db, const ReportRequest& request) {
    return CategoriesSection(LineGroups(db, request));
}

ReportSection SalesReport::TopServices(Database& db, const ReportRequest& request) {
    return ServicesSection(LineGroups(db, request), request.top);
}

ReportSection SalesReport::TopCustomers(Database& db, const ReportRequest& request) {
    SqlParams params = Period(request);
    params.emplace_back(static_cast<long long>(request.top));
    ReportSection s;
    s.title = kCustomersTitle;
    s.headers = {"客户名称", "订单数", "折后金额"};
    s.columns = {Column::Text, Column::Number, Column::Money};
    db.scan("SELECT COALESCE(khmc, '') AS customer, COUNT(*), SUM(" + DueCents(db.kind(), "lsdj") +
                ") AS amount FROM lsdj WHERE sj BETWEEN ? AND ?"
                " GROUP BY customer ORDER BY amount DESC, customer LIMIT ?",
            params, [&](const RowCursor& row) {
                const Money amount = Cents(row.text(2));
                // The walk-in customer's orders are stored under "guest" and show as "散客".
                const std::string customer = ShownCustomerName(row.text(0));
                s.labels.push_back(customer);
                s.values.push_back(amount);
                s.rows.push_back({customer, std::string(row.text(1)), amount.text()});
            });
    return s;
}

ReportSection SalesReport::Payments(Database& db, const ReportRequest& request) {
    // What an order took is stored with it (zffs, ssje); an order of an older version counts
    // its amount received, up to what was due, as cash.
    const std::string due = DueCents(db.kind(), "lsdj");
    const std::string taken = "CASE WHEN zffs IS NULL THEN (CASE WHEN " + CentsOf(db.kind(), "xs") +
                              " < " + due + " THEN " + CentsOf(db.kind(), "xs") + " ELSE " + due +
                              " END) ELSE " + CentsOf(db.kind(), "ssje") + " END";
    SqlParams params = {std::string(PaymentMethodName(PaymentMethod::Deposit))};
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
    s.columns = {Column::Text, Column::Number, Column::Money};
    Money total;
    long long orders = 0;
    db.scan("SELECT CASE WHEN COALESCE(czy, '') = '' THEN ? ELSE czy END AS who, SUM(CASE WHEN " +
                CentsOf(db.kind(), "yh") + " <> 0 THEN 1 ELSE 0 END), SUM(" +
                CentsOf(db.kind(), "yh") +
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
    // The three parts over order lines come from one pass over the lines.
    LineParts lines = LinesOfPeriod(db, request);
    return {Sales(db, request),        std::move(lines.types),    std::move(lines.categories),
            std::move(lines.services), TopCustomers(db, request), Payments(db, request),
            Discounts(db, request)};
}

}  // namespace fotodesk
