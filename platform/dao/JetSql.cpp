// Reader of the suite's Jet SQL: a tokenizer and a recursive-descent parser for exactly the statement forms
// listed in JetSql.h. It refuses rather than guesses, so a statement that the suite never writes cannot
// reach the engine, and no literal or name from outside is ever pasted into SQL unchecked.
#include "platform/dao/JetSql.h"

#include "platform/dao/ColumnValue.h"
#include "platform/dao/Database.h"
#include "platform/DateTime.h"
#include "platform/LvError.h"

#include <QRegularExpression>
#include <algorithm>

namespace lv::dao {

namespace {

// Keywords have no kind of their own: they arrive as Word and are told apart by peekWord() and
// isKeyword(). A bracketed [Index] is a Name, so it can never be taken for a keyword.
enum class Tok { Word, Name, Number, Text, Date, Punct, End };

struct Token {
    Tok kind = Tok::End;
    QString text; // Word/Name/Number/Punct: as written (Name without brackets); Text: unquoted
    DateTime date;
    // Offset of the token's first character in the statement, quoted in refusals. For End it is
    // the length of the text.
    int at = 0;
};

[[noreturn]] void refuse(const QString& sql, int at, const QString& why)
{
    throw LvError(SqlNotUnderstood, QStringLiteral("%1 at %2 in \"%3\"").arg(why).arg(at).arg(sql));
}

// ASCII only, unlike QChar::isLetter, which would let accented letters through.
// isValidIdentifier() uses the same test, so widening it here also widens what counts as a valid
// name.
bool isWordChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

DateTime readDateLiteral(const QString& sql, int at, const QString& body)
{
    // The suite writes year/month/day with an optional h:mm:ss, sometimes with two blanks in between.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(\d{4})/(\d{1,2})/(\d{1,2})(?:\s+(\d{1,2}):(\d{2}):(\d{2}))?\s*$)"));
    const auto m = form.match(body);
    if (!m.hasMatch())
        refuse(sql, at, QStringLiteral("date literal #%1# is not year/month/day[ h:mm:ss]").arg(body));
    // Groups of an absent time are empty and convert to 0, so #2024/1/5# means midnight at the
    // start of that day.
    const int y = m.captured(1).toInt(), mo = m.captured(2).toInt(), d = m.captured(3).toInt();
    const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).toInt();
    // The pattern checks digits, not ranges: 2023/2/29 and 24:00:00 both match it and are stopped
    // here.
    if (!QDate::isValid(y, mo, d) || h > 23 || mi > 59 || s > 59)
        refuse(sql, at, QStringLiteral("date literal #%1# is no valid date").arg(body));
    return DateTime(y, mo, d, h, mi, s);
}

// The list ends with exactly one End token, also for empty text. The parser relies on that to look
// at the current token without a bounds check.
QList<Token> tokenize(const QString& sql)
{
    QList<Token> out;
    const int n = sql.size();
    int i = 0;
    while (true) {
        while (i < n && (sql[i] == QLatin1Char(' ') || sql[i] == QLatin1Char('\t') || sql[i] == QLatin1Char('\r')
                         || sql[i] == QLatin1Char('\n')))
            ++i;
        Token t;
        t.at = i;
        if (i >= n) {
            out.append(t);
            return out;
        }
        const QChar c = sql[i];
        if (c == QLatin1Char('[')) {
            const int close = sql.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                refuse(sql, i, QStringLiteral("unclosed ["));
            t.kind = Tok::Name;
            // The text between the brackets is taken raw, blanks included. "[a b]" becomes a Name
            // here and is refused with InvalidName once name() reads it.
            t.text = sql.mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (c == QLatin1Char('#')) {
            const int close = sql.indexOf(QLatin1Char('#'), i + 1);
            if (close < 0)
                refuse(sql, i, QStringLiteral("unclosed #"));
            t.kind = Tok::Date;
            t.date = readDateLiteral(sql, i, sql.mid(i + 1, close - i - 1));
            i = close + 1;
        } else if (c == QLatin1Char('\'')) {
            t.kind = Tok::Text;
            ++i;
            while (true) {
                if (i >= n)
                    refuse(sql, t.at, QStringLiteral("unclosed text"));
                if (sql[i] == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the text: 'it''s' yields it's. A
                    // single quote ends the literal.
                    if (i + 1 < n && sql[i + 1] == QLatin1Char('\'')) {
                        t.text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += sql[i++];
            }
        } else if (isWordChar(c)) {
            const int start = i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            // A decimal point after digits makes a number ("12.5"); a run of digits alone stays a word,
            // since it may be an all-digit table name ("from 00001").
            if (i < n && sql[i] == QLatin1Char('.') && i + 1 < n && isDigit(sql[i + 1])) {
                // Only digits may stand before the point: "12.5" goes on as a number, "T1.5" is
                // refused as a qualified name.
                bool digitsOnly = true;
                for (int k = start; k < i; ++k)
                    digitsOnly = digitsOnly && isDigit(sql[k]);
                if (!digitsOnly)
                    refuse(sql, start, QStringLiteral("qualified names are not supported"));
                ++i;
                while (i < n && isDigit(sql[i]))
                    ++i;
                t.kind = Tok::Number;
            } else {
                t.kind = Tok::Word;
            }
            t.text = sql.mid(start, i - start);
        } else {
            // The two-character operators are tried first. Otherwise "<=" would split into "<" and
            // "=", and the "=" would be refused where a value is due.
            static const QStringList twoChar = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
            const QString two = sql.mid(i, 2);
            t.kind = Tok::Punct;
            if (twoChar.contains(two)) {
                t.text = two;
                i += 2;
            } else if (QStringLiteral("(),*=<>-").contains(c)) {
                t.text = c;
                ++i;
            } else {
                refuse(sql, i, QStringLiteral("unexpected character '%1'").arg(c));
            }
        }
        out.append(t);
    }
}

bool isKeyword(const QString& word)
{
    // These words cannot be bare names but can be bracketed ones. AVG, MIN and SUM are left out
    // because they are also allowed as plain column names.
    static const QStringList keywords = {
        QStringLiteral("SELECT"), QStringLiteral("INTO"), QStringLiteral("FROM"), QStringLiteral("WHERE"),
        QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("BETWEEN"), QStringLiteral("IN"),
        QStringLiteral("CREATE"), QStringLiteral("INDEX"), QStringLiteral("ON"), QStringLiteral("DELETE"),
        QStringLiteral("TRUE"), QStringLiteral("FALSE"), QStringLiteral("NOT"), QStringLiteral("NULL"),
        QStringLiteral("IS"), QStringLiteral("LIKE")};
    return keywords.contains(word, Qt::CaseInsensitive);
}

// One operand of a test, already written in SQLite form.
struct Operand {
    // Either a quoted column name or "?". For "?" the value still has to go into the parameter
    // list, which place() does.
    QString sql;
    QVariant value;      // bound value when the operand is a literal
    bool literal = false;
    bool text = false;   // a text literal: the comparison then ignores letter case
};

// One cursor runs forward over the tokens and never goes back. The accept methods step over a
// token only when it matches and report whether it did; the expect methods throw instead. What
// follows is decided from the current token, plus one token of lookahead for aggregates.
class Parser {
public:
    explicit Parser(const QString& sql) : sql_(sql), tokens_(tokenize(sql)) {}

    JetStatement statement()
    {
        JetStatement st;
        if (acceptWord("SELECT"))
            select(st);
        else if (acceptWord("CREATE"))
            createIndex(st);
        else if (acceptWord("DELETE"))
            deleteFrom(st);
        else
            fail(QStringLiteral("only SELECT, CREATE INDEX and DELETE are understood"));
        // Without this check a valid beginning would be enough: "DELETE FROM T x" would run as
        // "DELETE FROM T".
        expectEnd();
        return st;
    }

    // Reads a bare criteria text, the part that would follow WHERE, with the same grammar and the
    // same check for leftovers as a whole statement.
    SqlCondition conditionOnly()
    {
        SqlCondition c;
        c.sql = condition(c.params);
        expectEnd();
        return c;
    }

private:
    const Token& peek() const { return tokens_[pos_]; }
    [[noreturn]] void fail(const QString& why) const { refuse(sql_, peek().at, why); }

    bool peekWord(const char* word) const
    {
        // The test of the kind keeps a bracketed name or a quoted text that spells a keyword from
        // matching.
        return peek().kind == Tok::Word && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool acceptWord(const char* word)
    {
        if (!peekWord(word))
            return false;
        ++pos_;
        return true;
    }
    void expectWord(const char* word)
    {
        if (!acceptWord(word))
            fail(QStringLiteral("%1 expected").arg(QLatin1String(word)));
    }
    bool acceptPunct(const char* p)
    {
        if (peek().kind != Tok::Punct || peek().text != QLatin1String(p))
            return false;
        ++pos_;
        return true;
    }
    void expectPunct(const char* p)
    {
        if (!acceptPunct(p))
            fail(QStringLiteral("'%1' expected").arg(QLatin1String(p)));
    }
    void expectEnd() const
    {
        if (peek().kind != Tok::End)
            fail(QStringLiteral("unexpected '%1'").arg(peek().text));
    }

    // A table, column or index name: [bracketed] or a bare word that is no keyword.
    QString name(const char* what)
    {
        // The reference stays valid after the cursor moves, since the token list does not change
        // once the parser is built.
        const Token& t = peek();
        if (t.kind != Tok::Name && !(t.kind == Tok::Word && !isKeyword(t.text)))
            fail(QStringLiteral("%1 name expected").arg(QLatin1String(what)));
        // Needed for bracketed names, whose content the tokenizer does not check, and for bare
        // words over 64 characters. An all-digit word such as 00001 passes.
        if (!isValidIdentifier(t.text))
            throw LvError(InvalidName, QStringLiteral("'%1' in \"%2\"").arg(t.text, sql_));
        ++pos_;
        return t.text;
    }

    // The kind is set for INTO alone, so a plain SELECT relies on a new JetStatement starting out
    // as Select.
    void select(JetStatement& st)
    {
        if (acceptPunct("*")) {
            st.selectAll = true;
        } else {
            int aggregates = 0;
            do {
                SelectItem item;
                for (const char* agg : {"AVG", "MIN", "SUM"}) {
                    // An aggregate is its word with "(" after it; the word alone stays a column name.
                    const Token& next = tokens_[std::min<qsizetype>(pos_ + 1, tokens_.size() - 1)];
                    if (peekWord(agg) && next.kind == Tok::Punct && next.text == QLatin1String("(")) {
                        ++pos_;
                        item.aggregate = QLatin1String(agg);
                        break;
                    }
                }
                if (item.aggregate.isEmpty()) {
                    item.column = name("column");
                } else {
                    ++aggregates;
                    expectPunct("(");
                    item.column = name("column");
                    expectPunct(")");
                }
                st.items.append(item);
            } while (acceptPunct(","));
            // Without GROUP BY a row of columns and an aggregate over all rows do not go together.
            if (aggregates > 0 && aggregates < st.items.size())
                fail(QStringLiteral("columns and AVG, MIN or SUM are not selected together"));
        }
        if (acceptWord("INTO")) {
            if (!st.selectAll)
                fail(QStringLiteral("INTO copies whole rows only (SELECT * INTO)"));
            st.kind = JetStatement::Kind::SelectInto;
            // The target comes first in the text and the source after FROM: "SELECT * INTO [A]
            // FROM [B]" gives intoTable A and table B.
            st.intoTable = name("table");
        }
        expectWord("FROM");
        st.table = name("table");
        // WHERE is read for a plain SELECT only. After SELECT INTO it is left unread, and
        // expectEnd() refuses the statement rather than copying all rows.
        if (st.kind == JetStatement::Kind::Select && acceptWord("WHERE"))
            st.where.sql = condition(st.where.params);
    }

    void createIndex(JetStatement& st)
    {
        expectWord("INDEX");
        st.kind = JetStatement::Kind::CreateIndex;
        st.indexName = name("index");
        expectWord("ON");
        st.table = name("table");
        expectPunct("(");
        do
            st.indexColumns.append(name("column"));
        while (acceptPunct(","));
        expectPunct(")");
    }

    void deleteFrom(JetStatement& st)
    {
        st.kind = JetStatement::Kind::Delete;
        expectWord("FROM");
        st.table = name("table");
        // WHERE may be missing. The condition then stays empty, and Database::Execute deletes
        // every row of the table.
        if (acceptWord("WHERE"))
            st.where.sql = condition(st.where.params);
    }

    // AND binds tighter than OR. "a = 1 OR b = 2 AND c = 3" becomes ("a" = ?) OR ("b" = ? AND "c"
    // = ?) with params 1, 2, 3. Parentheses around tests are not part of the grammar, so "(" at
    // the start of a test is refused.
    QString condition(QVariantList& params)
    {
        QStringList terms;
        do {
            QStringList tests;
            do
                tests.append(test(params));
            while (acceptWord("AND"));
            terms.append(tests.join(QStringLiteral(" AND ")));
        } while (acceptWord("OR"));
        if (terms.size() == 1)
            return terms.first();
        for (QString& t : terms)
            t = QLatin1Char('(') + t + QLatin1Char(')');
        return terms.join(QStringLiteral(" OR "));
    }

    // Reads a literal or a column name and steps past it. Literals leave the switch by break and
    // get "?" as their SQL; a column returns early with its quoted name.
    Operand operand()
    {
        const Token& t = peek();
        Operand o;
        switch (t.kind) {
        case Tok::Date:
            o.literal = true;
            // The date is bound in the form storageText() gives it. The text flag stays false, so
            // no NOCASE is added to the comparison.
            o.value = storageText(t.date);
            ++pos_;
            break;
        case Tok::Text:
            o.literal = o.text = true;
            o.value = t.text;
            ++pos_;
            break;
        case Tok::Number:
            o.literal = true;
            o.value = t.text.toDouble();
            ++pos_;
            break;
        case Tok::Punct:
            // The tokenizer keeps the sign apart from the digits. "-12.5" is "-" and a Number,
            // bound as a double; "-5" is "-" and an all-digit Word, bound as an integer.
            if (t.text == QLatin1String("-")) {
                ++pos_;
                const Token& number = peek();
                o.literal = true;
                if (number.kind == Tok::Number)
                    o.value = -number.text.toDouble();
                else if (number.kind == Tok::Word && std::all_of(number.text.begin(), number.text.end(), isDigit))
                    o.value = -number.text.toLongLong();
                else
                    fail(QStringLiteral("number expected after '-'"));
                ++pos_;
                break;
            }
            fail(QStringLiteral("value expected"));
        case Tok::Word:
            if (acceptWord("TRUE") || acceptWord("FALSE")) {
                o.literal = true;
                // acceptWord() has already moved on, so the word is the token before the cursor.
                // TRUE binds 1 and FALSE binds 0.
                o.value = qlonglong(tokens_[pos_ - 1].text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
                break;
            }
            // In a test a run of digits is a number, whereas after FROM it is a table name. A
            // column named 00001 therefore has to be written [00001] here.
            if (std::all_of(t.text.begin(), t.text.end(), isDigit)) {
                o.literal = true;
                o.value = t.text.toLongLong();
                ++pos_;
                break;
            }
            // Any other word is taken as a column. name() refuses the keywords, so NULL or NOT
            // does not pass as a value.
            [[fallthrough]];
        case Tok::Name:
            o.sql = quoteName(name("column"));
            return o;
        case Tok::End:
            fail(QStringLiteral("value expected"));
        }
        o.sql = QStringLiteral("?");
        return o;
    }

    // A literal operand as a placeholder with its value appended to params.
    QString place(const Operand& o, QVariantList& params)
    {
        // Placeholders are bound by position, so calls must follow the order in which the operands
        // stand in the SQL text.
        if (o.literal)
            params.append(o.value);
        return o.sql;
    }

    QString test(QVariantList& params)
    {
        const Operand left = operand();
        if (acceptWord("BETWEEN")) {
            const Operand low = operand();
            // This AND belongs to BETWEEN and is used up here. In "a BETWEEN 1 AND 5 AND b = 2"
            // the loop in condition() sees just the second AND.
            expectWord("AND");
            const Operand high = operand();
            const bool text = low.text || high.text;
            // SQLite takes the collation of BETWEEN from its left operand, so NOCASE is put there
            // and covers both bounds.
            QString s = place(left, params) + (text ? QStringLiteral(" COLLATE NOCASE") : QString());
            s += QStringLiteral(" BETWEEN ") + place(low, params);
            s += QStringLiteral(" AND ") + place(high, params);
            return s;
        }
        if (acceptWord("IN")) {
            expectPunct("(");
            QList<Operand> list;
            do
                list.append(operand());
            while (acceptPunct(","));
            expectPunct(")");
            // One text in the list is enough to ignore letter case for the whole test. The
            // collation goes on the left operand, since SQLite disregards collations written
            // inside the list.
            const bool text = std::any_of(list.begin(), list.end(), [](const Operand& o) { return o.text; });
            QString s = place(left, params) + (text ? QStringLiteral(" COLLATE NOCASE") : QString());
            QStringList items;
            for (const Operand& o : list)
                items.append(place(o, params));
            return s + QStringLiteral(" IN (") + items.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        const Token& op = peek();
        static const QStringList ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                        QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
        if (op.kind != Tok::Punct || !ops.contains(op.text))
            fail(QStringLiteral("comparison, BETWEEN or IN expected"));
        const QString opText = op.text;
        ++pos_;
        const Operand right = operand();
        // Jet compares texts without regard to letter case; dates and numbers keep the plain comparison,
        // so the date index stays usable.
        const bool text = left.text || right.text;
        // NOCASE is written next to the column, whichever side it is on: "Name = 'Abc'" becomes
        // "Name" COLLATE NOCASE = ?, and "'Abc' = Name" becomes ? = "Name" COLLATE NOCASE.
        QString s = place(left, params) + (text && !left.literal ? QStringLiteral(" COLLATE NOCASE") : QString());
        s += QLatin1Char(' ') + opText + QLatin1Char(' ') + place(right, params);
        if (text && left.literal && !right.literal)
            s += QStringLiteral(" COLLATE NOCASE");
        return s;
    }

    QString sql_;
    QList<Token> tokens_;
    // Index of the next unread token. It moves only past a token that was recognised and never
    // past End, which keeps peek() inside the list.
    int pos_ = 0;
};

} // namespace

JetStatement parseJet(const QString& sql)
{
    return Parser(sql).statement();
}

SqlCondition parseJetCondition(const QString& criteria)
{
    return Parser(criteria).conditionOnly();
}

// Doubles any quote inside the name: a"b becomes "a""b". Names from the parser contain none, but
// copyTable() also passes column names read from the schema, which were not checked.
QString quoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace lv::dao

bool lv::isValidIdentifier(const QString& name)
{
    // Jet's names were at most 64 characters long.
    return !name.isEmpty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), lv::dao::isWordChar);
}
