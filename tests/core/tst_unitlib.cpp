/*
 * Checks the text, number and date routines of the UnitLib library, with the exact text compares
 * and the error texts for refused numbers, against fixed expected answers or against Qt's own
 * conversions. Most tests are pairs: a slot ending in _data fills a table, then Qt Test runs the
 * slot of the same name once for each row. Families of routines that take one text and return one
 * share a three-column table, whose first column names the routine that runTextRoutine looks up
 * and calls. Where hand-written code has to agree with Qt, the expected value is computed in the
 * test, partly over pseudo-random texts from a fixed seed.
 */
#include "UnitLib.h"
#include "ExactText.h"
#include "SvenskaTal.h"
#include "Talfel.h"

#include <cmath>
#include <limits>
#include <QHash>
#include <QRandomGenerator>
#include <QtTest>

#include <stdexcept>

namespace {

using TextRoutine = QString (*)(const QString &);

// The one-argument text routines by name, so that one table can cover a family.
TextRoutine routine(const QString &name)
{
    // Built once, on the first call. A routine must have an entry here before a row can name it;
    // the key is plain text, so the compiler does not catch a misspelt name in a table.
    static const QHash<QString, TextRoutine> routines = {
        {"foresemikolon", foresemikolon},
        {"forekomma", forekomma},
        {"foreblank", foreblank},
        {"forestreck", forestreck},
        {"foreparentes", foreparentes},
        {"foreamp", foreamp},
        {"foretagg", foretagg},
        {"foretab", foretab},
        {"forstarad", forstarad},
        {"eftersemikolon", eftersemikolon},
        {"efterkomma", efterkomma},
        {"efterblank", efterblank},
        {"efterstreck", efterstreck},
        {"efterlika", efterlika},
        {"eftertab", eftertab},
        {"tabortcitat", tabortcitat},
        {"tabortblanka", tabortblanka},
        {"dubblabackslash", dubblabackslash},
        {"ersattnbsp", ersattnbsp},
        {"tabortnbsp", tabortnbsp},
        {"punkttillkomma", punkttillkomma},
        {"kommatillpunkt", kommatillpunkt},
        {"barasiffror", barasiffror},
        {"siffrorkomma", siffrorkomma},
        {"versaler", versaler},
        {"gemener", gemener},
        {"forstaversal", forstaversal},
        {"namnversaler", namnversaler},
        {"vandnamn", vandnamn},
        {"urlkoda", urlkoda},
        {"urlavkoda", urlavkoda},
        {"fixautf8", fixautf8},
        {"tillutf8", tillutf8},
        {"datumtext", datumtext},
        {"kortdatum", kortdatum},
        {"dagmanad", dagmanad},
        {"webbfeltext", webbfeltext},
    };
    // An unknown name gives a null pointer, which runTextRoutine has to test before it calls.
    return routines.value(name);
}

// The names must match the QFETCH and QTEST names in runTextRoutine, and the order must match what
// row() streams, because Qt Test pairs both only at run time.
void addTextColumns()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
}

void row(const char *name, const QString &routineName, const QString &input, const QString &expected)
{
    QTest::newRow(name) << routineName << input << expected;
}

} // namespace

// The class has no fields and no init or cleanup slots, so no test depends on what another has
// left behind. Several slots bear the name of the library function they test; inside the class the
// plain name means the slot, which is why those calls are written with a leading ::.
class TestUnitLib : public QObject
{
    Q_OBJECT

private:
    // Stands outside the slots section, so Qt Test does not take it for a test of its own. It
    // works only while a row made by row() is current, that is when called from a slot whose _data
    // partner has filled the table.
    static void runTextRoutine()
    {
        QFETCH(QString, routine);
        QFETCH(QString, input);
        // The fetched text hides the look-up function of the same name, hence the :: in front.
        const TextRoutine f = ::routine(routine);
        // On a null pointer this fails the row, shows the name that was not found and returns, so
        // the call below is not reached.
        QVERIFY2(f, qPrintable(routine));
        QTEST(f(input), "expected");
    }

private Q_SLOTS:
    void textBeforeSeparator_data()
    {
        addTextColumns();
        row("semicolon", "foresemikolon", "ab;c;d", "ab");
        row("semicolon keeps leading blanks", "foresemikolon", "  ab;c", "  ab");
        row("semicolon first", "foresemikolon", ";", "");
        // A missing separator gives an empty text here, while the routines that give the rest
        // return the whole text. An empty answer therefore does not tell "abc" from ";".
        row("semicolon missing", "foresemikolon", "abc", "");
        row("semicolon empty text", "foresemikolon", "", "");
        row("semicolon blank text", "foresemikolon", " \t ", "");
        row("comma", "forekomma", "12,5,x", "12");
        row("space", "foreblank", "Anna Berg", "Anna");
        row("space in a blank text", "foreblank", "   ", "");
        row("dash", "forestreck", "3-6", "3");
        // The cut is made right at the separator and nothing is trimmed, so the blank before the
        // parenthesis stays.
        row("parenthesis", "foreparentes", "Kalle (SE)", "Kalle ");
        row("ampersand", "foreamp", "a=1&b=2", "a=1");
        row("tag", "foretagg", "12</td>", "12");
        row("tab", "foretab", "a\tb\tc", "a");
        row("tab missing", "foretab", "ab", "");
        // CR LF, LF and CR each end the first line, and no part of the break comes along.
        row("first line CR LF", "forstarad", "a\r\nb", "a");
        row("first line LF", "forstarad", "a\nb", "a");
        row("first line CR", "forstarad", "a\rb", "a");
        // A text without a break has no first line in this sense: the answer is empty, not "abc".
        // The lines test shows that tabortforstarad leaves such a text whole.
        row("no line break", "forstarad", "abc", "");
    }
    void textBeforeSeparator() { runTextRoutine(); }

    void textAfterSeparator_data()
    {
        addTextColumns();
        row("semicolon", "eftersemikolon", "a;b;c", "b;c");
        // Without a separator the whole text is the rest. A loop that cuts fields until nothing is
        // left would therefore never end on a text that lacks its last semicolon; see fieldWalk.
        row("semicolon missing", "eftersemikolon", "abc", "abc");
        row("semicolon last", "eftersemikolon", "a;", "");
        row("semicolon empty text", "eftersemikolon", "", "");
        row("comma", "efterkomma", "12,5,x", "5,x");
        row("space", "efterblank", "Anna Berg", "Berg");
        // Only the first of the three blanks is taken as the separator, so two remain.
        row("blank text", "efterblank", "   ", "  ");
        row("dash", "efterstreck", "3-6", "6");
        row("equals", "efterlika", "id=17", "17");
        row("equals missing", "efterlika", "id", "id");
        row("tab", "eftertab", "a\tb\tc", "b\tc");
    }
    void textAfterSeparator() { runTextRoutine(); }

    void textAroundGivenSeparator_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("one character") << ";" << "a;b" << "a" << "b";
        // The whole separator is searched for, but the rest begins one character after the place
        // where it was found. In "abc kl 12" the match is at index 4, so the rest starts at index
        // 5, with the "l".
        QTest::newRow("two characters keep the second") << "kl" << "abc kl 12" << "abc " << "l 12";
        QTest::newRow("missing") << "x" << "abc" << "" << "abc";
        QTest::newRow("blank text") << ";" << "  ;  " << "  " << "  ";
        QTest::newRow("only blanks") << " " << "   " << "" << "  ";
        // QString's own search finds an empty text at index 0, which would make the rest "bc". The
        // routines have to treat it as missing instead.
        QTest::newRow("empty separator is never found") << "" << "abc" << "" << "abc";
    }
    void textAroundGivenSeparator()
    {
        QFETCH(QString, separator);
        QFETCH(QString, input);
        QTEST(foretext(separator, input), "before");
        QTEST(eftertext(separator, input), "after");
    }

    // How every member-file reader walks a record.
    void fieldWalk()
    {
        // The closing semicolon is needed. After "2140" is read it leaves an empty rest and the
        // loop stops; without it eftersemikolon would hand back "2140" for ever.
        QString line = QStringLiteral("L;3;Åby;;2140;");
        QStringList fields;
        while (!line.isEmpty()) {
            fields << foresemikolon(line);
            line = eftersemikolon(line);
        }
        // The two semicolons in a row give an empty fourth field, so the fields after it keep
        // their positions.
        QCOMPARE(fields, QStringList({"L", "3", "Åby", "", "2140"}));
    }

    void lines_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("hasBreak");
        QTest::addColumn<QString>("rest");
        QTest::newRow("CR LF") << "a\r\nb" << true << "b";
        QTest::newRow("LF") << "a\nb" << true << "b";
        QTest::newRow("CR") << "a\rb" << true << "b";
        // The first break character goes together with one LF right after it, whatever the first
        // one was. So LF LF loses both, CR CR only the first, and CR LF LF keeps its last LF.
        QTest::newRow("LF LF drops the empty line") << "a\n\nb" << true << "b";
        QTest::newRow("CR CR keeps the second CR") << "a\r\rb" << true << "\rb";
        QTest::newRow("CR LF LF") << "a\r\n\nb" << true << "\nb";
        QTest::newRow("no break") << "abc" << false << "abc";
        QTest::newRow("empty") << "" << false << "";
    }
    void lines()
    {
        QFETCH(QString, input);
        QTEST(finnsradbrytning(input), "hasBreak");
        QTEST(tabortforstarad(input), "rest");
    }

    void removeAndReplace_data()
    {
        addTextColumns();
        row("quotes", "tabortcitat", "\"Kalle\" \"B\"", "Kalle B");
        row("spaces", "tabortblanka", " 1 234 kr ", "1234kr");
        row("backslashes", "dubblabackslash", "C:\\spel\\", "C:\\\\spel\\\\");
        // Only the first &nbsp; is handled in one call, here and in tabortnbsp, while the quote,
        // blank, backslash, point and comma routines change every occurrence.
        row("first nbsp to space", "ersattnbsp", "a&nbsp;b&nbsp;c", "a b&nbsp;c");
        row("no nbsp", "ersattnbsp", "abc", "abc");
        row("nbsp in blank text", "ersattnbsp", "  ", "  ");
        row("first nbsp removed", "tabortnbsp", "12&nbsp;3&nbsp;", "123&nbsp;");
        row("point to comma", "punkttillkomma", "1.5.2", "1,5,2");
        row("comma to point", "kommatillpunkt", "3,5;1,25", "3.5;1.25");
        row("digits of a date", "barasiffror", "2019-08-01", "20190801");
        // U+0661 is an Arabic-Indic digit, which Unicode, and so QChar::isDigit, counts as a
        // digit. It must be dropped all the same.
        row("only ASCII digits", "barasiffror", "\u0661" "2x3", "23");
        // The comma stays while the colon, the dash, the letters and the blanks go, so an amount
        // keeps its decimals.
        row("digits and comma", "siffrorkomma", "kr 1 234,50:-", "1234,50");
    }
    void removeAndReplace() { runTextRoutine(); }

    void hoppataggar_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two tags") << "<td><b>12</b></td>" << 2 << "12</b></td>";
        QTest::newRow("none") << "<td>12" << 0 << "<td>12";
        // Each pass cuts through the next '>', with or without a '<' before it. The first pass
        // leaves "b"; the other two find no '>' and change nothing.
        QTest::newRow("more passes than tags") << "a>b" << 3 << "b";
        QTest::newRow("negative") << "a>b" << -1 << "a>b";
    }
    void hoppataggar()
    {
        QFETCH(QString, input);
        QFETCH(int, n);
        QTEST(::hoppataggar(input, n), "expected");
    }

    void intervallista_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("range") << "3-6" << "3,4,5,6";
        QTest::newRow("one number") << "5-5" << "5";
        QTest::newRow("two-digit bound") << "8-12" << "8,9,10,11,12";
        QTest::newRow("falling") << "5-3" << "";
        // A right bound of three characters gives an empty list, not an error and not a list cut
        // short.
        QTest::newRow("right bound of three characters") << "1-100" << "";
        QTest::newRow("no dash") << "7" << "";
        // A letter in the left bound gives an empty list, while a letter in the right bound
        // throws, as intervallistaBadBound shows. The two sides are not treated alike.
        QTest::newRow("left bound not numeric") << "a-3" << "";
        QTest::newRow("empty") << "" << "";
    }
    void intervallista()
    {
        QFETCH(QString, input);
        QTEST(::intervallista(input), "expected");
    }

    void intervallistaBadBound_data()
    {
        QTest::addColumn<QString>("input");
        // A comma in the left bound is not passed over as a letter is: "1,5" counts as a bound,
        // and then fails as a whole number.
        QTest::newRow("comma in left bound") << "1,5-3";
        QTest::newRow("letter in right bound") << "3-x";
        QTest::newRow("empty right bound") << "3-";
        // The text is all digits but the value does not fit an int, so it is refused rather than
        // wrapped.
        QTest::newRow("left bound too large") << "99999999999-5";
    }
    void intervallistaBadBound()
    {
        QFETCH(QString, input);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ::intervallista(input));
    }
    // The message a refused bound is shown with names the bound in Swedish.
    void intervallistaBadBoundMessage()
    {
        try {
            ::intervallista(QStringLiteral("3-x"));
            // Reached only if nothing was thrown; without it a call that quietly succeeds would
            // pass the test.
            QFAIL("no error");
        } catch (const std::invalid_argument &e) {
            // The exception carries bytes, which have to be UTF-8 for the "ä" to survive. Only the
            // refused bound is quoted, not the whole "3-x".
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("'x' är inget heltal"));
        }
        // The blanks around the text are removed before it is quoted.
        QCOMPARE(::inteheltal(QStringLiteral(" 1,5 ")), QStringLiteral("'1,5' är inget heltal"));
        QCOMPARE(::intetal(QStringLiteral("x")), QStringLiteral("'x' är inget tal"));
    }

    // A whole number as a Swede types it: thousands may stand apart by single
    // blanks; a decimal, a point grouping or anything else is none.
    void typedWholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tal"); // -1: none
        QTest::newRow("plain") << "2500" << 2500;
        QTest::newRow("blanks around") << "  42 " << 42;
        QTest::newRow("grouped") << "10 000" << 10000;
        QTest::newRow("grouped twice") << "1 234 567" << 1234567;
        QTest::newRow("no-break space") << QString("10\u00a0000") << 10000;
        QTest::newRow("narrow no-break space") << QString("10\u202f000") << 10000;
        QTest::newRow("minus") << "-15" << -15;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("largest") << "2 147 483 647" << 2147483647;
        // One more than the largest int gives no value, rather than a wrapped or clamped one.
        QTest::newRow("too large") << "2147483648" << -1;
        QTest::newRow("decimal comma") << "12,5" << -1;
        QTest::newRow("decimal point") << "12.5" << -1;
        QTest::newRow("point grouping") << "10.000" << -1;
        // Every group after the first must have exactly three digits, and when there are groups
        // the first has one to three. So "10 00" and "1000 000" are both refused.
        QTest::newRow("group of two") << "10 00" << -1;
        QTest::newRow("first group of four") << "1000 000" << -1;
        QTest::newRow("two blanks") << "10  000" << -1;
        QTest::newRow("tab") << "10\t000" << -1;
        QTest::newRow("exponent") << "1e3" << -1;
        // A plus sign is refused in typed text, while texttillheltal reads "+5" as 5.
        QTest::newRow("plus") << "+5" << -1;
        QTest::newRow("letters") << "abc" << -1;
        QTest::newRow("digit and letter") << "5x" << -1;
        QTest::newRow("arabic-indic digit") << QString("\u0665") << -1;
        QTest::newRow("minus alone") << "-" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void typedWholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, tal);
        const std::optional<int> v = typatHeltal(text);
        // Since -1 marks "no value" in the table, a row for the number itself must have exactly
        // the text "-1", which is let through here. With blanks around it, the row would be
        // expected to give nothing.
        QCOMPARE(v.has_value(), tal != -1 || text == QLatin1String("-1"));
        if (v)
            QCOMPARE(*v, tal);
    }

    // What a refused whole number is told as: a text written as a whole
    // number but beyond the range gets the range, any other text is no
    // whole number.
    void refusedWholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fel");
        // The tail that messages for too large and too small numbers share. In the rows + binds
        // tighter than <<, so each message is joined before it goes into its column.
        const QString omfang = QStringLiteral(": ett heltal här ligger mellan -2 147 483 648 och 2 147 483 647");
        QTest::newRow("eleven digits") << "99999999999" << "'99999999999' är ett för stort heltal" + omfang;
        QTest::newRow("one beyond") << " 2147483648 " << "'2147483648' är ett för stort heltal" + omfang;
        QTest::newRow("grouped") << "3 000 000 000" << "'3 000 000 000' är ett för stort heltal" + omfang;
        QTest::newRow("below") << "-2147483649" << "'-2147483649' är ett för litet heltal" + omfang;
        // Sixteen zeros and eleven nines: too long for 64 bits by its digit count, yet still
        // reported as too large, with the zeros kept in the quoted text.
        QTest::newRow("leading zeros, many digits") << "000000000000000099999999999"
                                                    << "'000000000000000099999999999' är ett för stort heltal" + omfang;
        // inteheltal explains a refusal and does not repeat the reading. Given a number that is in
        // range, it falls back on the general message.
        QTest::newRow("in range") << "2147483647" << "'2147483647' är inget heltal";
        // Thirteen digits, but the value is 12. The value decides whether the range is mentioned,
        // not the length.
        QTest::newRow("leading zeros, in range") << "0000000000012" << "'0000000000012' är inget heltal";
        // The form is judged before the size: a text with a wrong group is no whole number,
        // however large its digits would make it.
        QTest::newRow("badly grouped, large") << "99 99999999999" << "'99 99999999999' är inget heltal";
        QTest::newRow("decimal comma") << "12,5" << "'12,5' är inget heltal";
        QTest::newRow("letters") << "abc" << "'abc' är inget heltal";
        QTest::newRow("minus alone") << "-" << "'-' är inget heltal";
        QTest::newRow("empty") << "" << "'' är inget heltal";
    }
    void refusedWholeNumber()
    {
        QFETCH(QString, text);
        QTEST(inteheltal(text), "fel");
    }

    // The decimal reader beside it: the same whole part, a decimal comma.
    void typedDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // The 0.0 in refused rows only fills the column; typedDecimal compares the value only when
        // there is one.
        QTest::addColumn<double>("tal");
        QTest::newRow("whole") << "12" << true << 12.0;
        QTest::newRow("decimal comma") << "12,5" << true << 12.5;
        QTest::newRow("grouped with a fraction") << "1 234,25" << true << 1234.25;
        QTest::newRow("no-break space") << QString("10\u00a0000,5") << true << 10000.5;
        QTest::newRow("minus") << "-0,25" << true << -0.25;
        // The whole part follows the grouping rules of typatHeltal but not its int range.
        QTest::newRow("beyond 32 bits") << "99999999999" << true << 99999999999.0;
        QTest::newRow("blanks around") << " 3,5 " << true << 3.5;
        QTest::newRow("decimal point") << "12.5" << false << 0.0;
        QTest::newRow("point grouping") << "10.000" << false << 0.0;
        QTest::newRow("two commas") << "1,2,3" << false << 0.0;
        QTest::newRow("comma alone") << "," << false << 0.0;
        // A comma needs a digit on both sides, so ",5" and "5," are refused, although texttilltal
        // takes ".5" and "5.".
        QTest::newRow("no digit before the comma") << ",5" << false << 0.0;
        QTest::newRow("no digit after the comma") << "5," << false << 0.0;
        QTest::newRow("group of two") << "10 00,5" << false << 0.0;
        QTest::newRow("exponent") << "1e3" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("digit and letter") << "5x" << false << 0.0;
        QTest::newRow("minus alone") << "-" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void typedDecimal()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, tal);
        const std::optional<double> v = typatTal(text);
        QCOMPARE(v.has_value(), ok);
        if (v)
            QCOMPARE(*v, tal);
    }

    void swedishCase_data()
    {
        addTextColumns();
        row("upper", "versaler", "åäöéü abc", "ÅÄÖÉÜ ABC");
        // Only the Swedish alphabet with é and ü is changed. QString::toUpper would also raise "ë"
        // and "ø" and turn "ß" into "SS".
        row("upper leaves other letters", "versaler", "ëßø", "ëßø");
        row("lower", "gemener", "ÅÄÖÜÉ ABC", "åäöüé abc");
        row("lower leaves other letters", "gemener", "ËØ", "ËØ");
        row("word", "forstaversal", "KALLE", "Kalle");
        row("word with å", "forstaversal", "ÅKE", "Åke");
        // The words "ab" and "kb" become capitals throughout, whatever case they come in; other
        // words get one capital and the rest small.
        row("word ab", "forstaversal", "ab", "AB");
        row("word Kb", "forstaversal", "Kb", "KB");
        row("word beginning with ek", "forstaversal", "EKSTRÖM", "Ekström");
        // The É is lowered with the rest of the word and not raised again, although versaler does
        // turn é into É.
        row("word é is not raised", "forstaversal", "Élan", "élan");
        row("empty word", "forstaversal", "", "");
        row("name with dash and space", "namnversaler", "ABC-DEF GHI", "Abc-Def Ghi");
        row("company form", "namnversaler", "stall ab", "Stall AB");
        // The slash keeps "ab/cd" one word, so its "ab" is not taken for the company form and only
        // the first letter is raised.
        row("slash does not start a word", "namnversaler", "ab/cd", "Ab/cd");
        row("after a point", "namnversaler", "a.bcd", "A.Bcd");
        // A letter after a point is raised only if more text follows it: "a.bcd" gives "A.Bcd",
        // but here the "b" is the last character and stays small.
        row("last character after a point", "namnversaler", "a.b", "A.b");
        row("Swedish letters", "namnversaler", "BJÖRN-ÅKE ÖBERG", "Björn-Åke Öberg");
        row("double space stays", "namnversaler", "a  b", "A  B");
        row("trimmed", "namnversaler", "  kalle  ", "Kalle");
        row("empty name", "namnversaler", "", "");
        row("turned", "vandnamn", "abc def", "Def Abc");
        // The outer blanks are trimmed first; otherwise they would count among the spaces that
        // decide whether the name is turned.
        row("turned from upper case", "vandnamn", " SVENSSON KALLE ", "Kalle Svensson");
        // Only a name with exactly one space is turned. With two it is unclear where the surname
        // ends, so the order stays and only the case changes.
        row("two spaces not turned", "vandnamn", "abc def ghi", "Abc Def Ghi");
        row("one word", "vandnamn", "abc", "Abc");
    }
    void swedishCase() { runTextRoutine(); }

    void swedishLetters_data()
    {
        addTextColumns();
        // The letters become their Latin-1 codes, with small hex digits for ä and ö and capital
        // ones for Å and Ö. The blanks are left as they are.
        row("url encode", "urlkoda", "Järvsö Åby Östersund", "J%e4rvs%f6 %C5by %D6stersund");
        row("url encode keeps Ä", "urlkoda", "Ärla", "Ärla");
        row("url decode", "urlavkoda", "J%E4rvi %e5 %f6 %C5 %D6 %e4", "Järvi å ö Å Ö ä");
        // Decoding is not general: %C4 and %20 stay, and so does %F6 with a capital F, while %f6
        // in the row above becomes ö.
        row("url decode leaves other escapes", "urlavkoda", "%C4%20%F6", "%C4%20%F6");
        // UTF-8 bytes shown as Windows-1252 characters: ä is C3 A4, Ö is C3 96, whose second byte
        // shows as U+2013, and Å is C3 85, shown as U+2026. The escapes %C5 and %D6 are turned in
        // the same call.
        row("repair", "fixautf8", "J\u00C3\u00A4rv \u00C3\u00A5 \u00C3\u2013 \u00C3\u2026 %C5 %D6", "Järv å Ö Å Å Ö");
        // tillutf8 makes these two pairs from ö and Ä, but fixautf8 does not turn them back, so
        // the two routines are not each other's inverse.
        row("repair leaves ö and Ä", "fixautf8", "\u00C3\u00B6 \u00C3\u201E", "\u00C3\u00B6 \u00C3\u201E");
        row("to UTF-8", "tillutf8", "ÅÄöÖäå",
            "\u00C3\u2026\u00C3\u201E\u00C3\u00B6\u00C3\u2013\u00C3\u00A4\u00C3\u00A5");
        row("to UTF-8 leaves others", "tillutf8", "abc é", "abc é");
    }
    void swedishLetters() { runTextRoutine(); }

    void numerisk_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<bool>("withMinus");
        QTest::newRow("digits") << "123" << true << true;
        QTest::newRow("decimal comma") << "1,5" << true << true;
        // The check looks only at which characters occur, so a lone comma passes. A true answer
        // does not promise that the text can be read as a number.
        QTest::newRow("comma alone") << "," << true << true;
        QTest::newRow("minus") << "-1" << false << true;
        QTest::newRow("blanks around") << " 12\t" << true << true;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("blank") << "   " << false << false;
        QTest::newRow("decimal point") << "1.5" << false << false;
        QTest::newRow("inner space") << "1 2" << false << false;
        QTest::newRow("non-ASCII digit") << "\u0661" << false << false;
    }
    void numerisk()
    {
        QFETCH(QString, input);
        QTEST(::numerisk(input), "plain");
        QTEST(numerisk2(input), "withMinus");
    }

    void texttilltal_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<double>("expected");
        QTest::newRow("blanks around") << " 3.5 " << 3.5;
        // The decimal sign here is a point. A text that cannot be read gives 0.0, which a caller
        // cannot tell from a real zero.
        QTest::newRow("decimal comma") << "3,5" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("negative") << "-2.25" << -2.25;
        QTest::newRow("exponent") << "+1.5e3" << 1500.0;
        QTest::newRow("no integer part") << ".5" << 0.5;
        QTest::newRow("no fraction after the point") << "5." << 5.0;
        QTest::newRow("nearest double of a long fraction") << "0.1000000000000000055511151231257827" << 0.1;
        QTest::newRow("longer than any time") << QString(70, u'1') << 1.1111111111111111e69;
        QTest::newRow("trailing text") << "12abc" << 0.0;
        // An overflow gives 0.0 and not infinity, and the words "inf" and "nan" are refused too,
        // so the result is a finite number.
        QTest::newRow("too large") << "1e999" << 0.0;
        QTest::newRow("infinity") << "inf" << 0.0;
        QTest::newRow("not a number") << "nan" << 0.0;
        QTest::newRow("no-break space is not trimmed") << "\u00A05" << 0.0;
    }
    void texttilltal()
    {
        QFETCH(QString, input);
        QTEST(::texttilltal(input), "expected");
    }

    // Plain ASCII numbers read as the C library reads them, which is what Qt's
    // own conversion gives for these forms (blanks, which Qt passes over, are
    // for the callers to trim).
    void asciiTal_data()
    {
        QTest::addColumn<QString>("input");
        // Each text is also the name of its row. There is no expected column, because asciiTal
        // takes the answer from Qt.
        for (const char *t : {"5.", ".5", "1.2.3", ".", "1e5", "-0", "+1.25", "+-1", "--1", "++1", "1e", "007", "-.5e-3",
                              "12345678901234567890", "0.30000000000000004", "1,5", "x1", "1e400", "4.9e-324"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void asciiTal()
    {
        QFETCH(QString, input);
        bool qtOk = false;
        const double qt = input.toDouble(&qtOk);
        double v = -1;
        const bool ok = ::asciiTal(input, v);
        QCOMPARE(ok, qtOk && std::isfinite(qt));
        if (ok)
            QCOMPARE(v, qt);
    }

    // Dates as the tables write them, against Qt's own reading and writing of the format.
    void isoDatum_data()
    {
        QTest::addColumn<QString>("input");
        // Covers a leap day that exists and one that does not, a month and a day of zero or too
        // high, missing leading zeros, trailing text, and a sign where a digit belongs.
        for (const char *t : {"2024-02-29", "2023-02-29", "2024-13-01", "2024-00-10", "0999-01-01", "2024-1-05", "2024-01-05 ",
                              "2024-01-05 00:00:00", "2024/01/05", "", "abcd-ef-gh", "+024-01-05"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void isoDatum()
    {
        QFETCH(QString, input);
        const QDate qt = QDate::fromString(input, QStringLiteral("yyyy-MM-dd"));
        // Qt returns a null date for a text it refuses, so equality also demands that isoDatum
        // gives a null date there. The next line then checks that isoText writes such a date as an
        // empty text.
        QCOMPARE(::isoDatum(input), qt);
        QCOMPARE(::isoText(qt), qt.toString(QStringLiteral("yyyy-MM-dd")));
    }

    void texttillheltal_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("expected");
        QTest::newRow("trailing letter") << "12a" << 0;
        QTest::newRow("negative") << "-7" << -7;
        QTest::newRow("plus") << "+5" << 5;
        QTest::newRow("blanks around") << " 42\r\n" << 42;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("decimal") << "1.0" << 0;
        QTest::newRow("hex") << "0x10" << 0;
        QTest::newRow("largest") << "2147483647" << 2147483647;
        // The literal is long long because 2147483648 does not fit an int; the minus is applied
        // before the value is narrowed.
        QTest::newRow("smallest") << "-2147483648" << int(-2147483648LL);
        QTest::newRow("does not fit") << "2147483648" << 0;
        QTest::newRow("below the smallest") << "-2147483649" << 0;
        QTest::newRow("leading zeros") << "000000000000000000000042" << 42;
        // Too many digits even for 64 bits must give 0, not what is left after a wrap, while the
        // row above shows that leading zeros do not count towards the limit.
        QTest::newRow("beyond 64 bits") << "99999999999999999999999" << 0;
        QTest::newRow("minus zero") << "-0" << 0;
        QTest::newRow("two signs") << "+-5" << 0;
        QTest::newRow("sign alone") << " - " << 0;
        QTest::newRow("blank inside") << "1 2" << 0;
        QTest::newRow("arabic-indic digit") << QString(QChar(0x0663)) << 0;
    }
    void texttillheltal()
    {
        QFETCH(QString, input);
        QTEST(::texttillheltal(input), "expected");
    }

    // Whole numbers and the digits of times are read by hand; on any text they
    // give what Qt's reading of the checked text gives.
    void heltalOchSiffrorSomQt()
    {
        // The reference answer: trim, accept one sign, demand digits only, and let Qt convert.
        // Anything else gives 0, as texttillheltal is to do.
        const auto heltal = [](const QString &s) {
            const QString t = [&] {
                qsizetype b = 0, e = s.size();
                // Everything up to code 32 is trimmed, so the U+0001 in the alphabet below goes
                // too; QString::trimmed would leave it.
                while (b < e && s.at(b).unicode() <= 32)
                    ++b;
                while (e > b && s.at(e - 1).unicode() <= 32)
                    --e;
                return s.mid(b, e - b);
            }();
            // The index of the first digit. Only one sign is skipped, so in "+-5" the loop below
            // meets the '-' and gives 0.
            qsizetype i = t.startsWith(u'+') || t.startsWith(u'-') ? 1 : 0;
            if (i == t.size())
                return 0;
            for (qsizetype k = i; k < t.size(); ++k)
                if (t.at(k) < u'0' || t.at(k) > u'9')
                    return 0;
            bool ok = false;
            const qlonglong v = t.toLongLong(&ok);
            // The value is read as 64 bits first, so that a number just outside the int range is
            // seen as such and gives 0.
            return ok && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? int(v) : 0;
        };
        const auto siffror = [](const QString &s) {
            QString r;
            for (QChar c : s)
                if ((c >= u'0' && c <= u'9') || c == u',')
                    r += c;
            return r;
        };
        // The 9 stands four times, which makes long, large numbers common, and signs, blanks, a
        // comma, a letter and a control character break up the rest.
        const QString tecken = QStringLiteral("0123456789999+- ,a\tG\x01");
        // The fixed seed gives the same 20000 texts in each run, so a failure can be repeated.
        QRandomGenerator slump(4711);
        for (int n = 0; n < 20000; ++n) {
            QString s;
            // The upper bound is excluded, so the lengths are 0 to 13. The empty text is included,
            // and the longest numbers pass the int range but stay within 64 bits.
            const int langd = slump.bounded(14);
            for (int i = 0; i < langd; ++i)
                s += tecken.at(slump.bounded(int(tecken.size())));
            QCOMPARE(::texttillheltal(s), heltal(s));
            QCOMPARE(::siffrorkomma(s), siffror(s));
            // QCOMPARE takes a null and an empty QString as equal, so this is checked apart: when
            // no character is kept the result must be null, as the untouched r in siffror is.
            QCOMPARE(::siffrorkomma(s).isNull(), siffror(s).isNull());
        }
    }

    void taltilltext_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("fill");
        QTest::addColumn<QString>("expected");
        // An exact half is rounded away from zero. Rounding halves to even, as the C library's
        // formatting commonly does, would give "154" here and "-2" for -2.5.
        QTest::newRow("km time half up") << 154.5 << 3 << 0 << 3 << "155";
        QTest::newRow("km time") << 155.4 << 3 << 0 << 3 << "155";
        QTest::newRow("negative half away from zero") << -2.5 << 0 << 0 << 0 << "-3";
        QTest::newRow("factor") << 1.23456 << 1 << 3 << 5 << "1.235";
        // The number needs five characters and is filled on the left to the last argument, 8,
        // which adds three blanks.
        QTest::newRow("filled") << 1.2 << 1 << 3 << 8 << "   1.200";
        // A fill of 0 removes the blanks that the width of 6 would have put in front of "7.0".
        QTest::newRow("fill 0 trims the field") << 7.0 << 6 << 1 << 0 << "7.0";
        QTest::newRow("longer than the field") << 1234.5 << 3 << 0 << 3 << "1235";
    }
    void taltilltext()
    {
        QFETCH(double, value);
        QFETCH(int, width);
        QFETCH(int, decimals);
        QFETCH(int, fill);
        QTEST(::taltilltext(value, width, decimals, fill), "expected");
    }

    void heltaltilltext_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fill");
        QTest::addColumn<QString>("expected");
        // Here a fill of 0 leaves the width in force, unlike in taltilltext, where it trims the
        // field.
        QTest::newRow("field") << 7 << 2 << 0 << " 7";
        QTest::newRow("filled") << 7 << 1 << 3 << "  7";
        QTest::newRow("longer than both") << 123 << 1 << 2 << "123";
        QTest::newRow("negative") << -5 << 3 << 0 << " -5";
    }
    void heltaltilltext()
    {
        QFETCH(int, value);
        QFETCH(int, width);
        QFETCH(int, fill);
        QTEST(::heltaltilltext(value, width, fill), "expected");
    }

    void fill_data()
    {
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("left") << true << 2 << "7" << " 7";
        // At most 53 blanks are added, however many are asked for: a width of 100 would need 99,
        // but the result is 54 characters long. fyllhoger has no such limit and adds all 59 in its
        // last row.
        QTest::newRow("left at most 53 spaces") << true << 100 << "x" << QString(53, u' ') + u'x';
        QTest::newRow("left never cuts") << true << 3 << "abcd" << "abcd";
        QTest::newRow("left negative width") << true << -1 << "x" << "x";
        QTest::newRow("right") << false << 5 << "ab" << "ab   ";
        QTest::newRow("right never cuts") << false << 3 << "abcd" << "abcd";
        QTest::newRow("right has no cap") << false << 60 << "x" << u'x' + QString(59, u' ');
    }
    void fill()
    {
        QFETCH(bool, left);
        QFETCH(int, width);
        QFETCH(QString, input);
        QTEST(left ? fyllvanster(width, input) : fyllhoger(width, input), "expected");
    }

    void dates_data()
    {
        addTextColumns();
        row("eight digits", "datumtext", "20190801", "2019-08-01");
        row("six digits 99", "datumtext", "990101", "1999-01-01");
        row("six digits 81", "datumtext", "810315", "1981-03-15");
        // The century turns between 80 and 81: a year up to 80 is placed in the 2000s, from 81 in
        // the 1900s. So 800315 becomes 2080 and 810315 becomes 1981.
        row("six digits 80", "datumtext", "800315", "2080-03-15");
        row("six digits 01", "datumtext", "010203", "2001-02-03");
        // Nothing checks that the text is digits. The cuts after the fourth and sixth characters
        // leave the month and day empty, with only the dashes.
        row("other form is cut unchecked", "datumtext", "abc", "abc--");
        row("short of six digits", "kortdatum", "190801", "190801");
        row("short of a date", "kortdatum", "2019-08-01", "190801");
        row("short of eight digits", "kortdatum", "20190801", "190801");
        // Without its dashes the text has seven digits. Only eight are shortened to six, so the
        // century stays.
        row("short of seven digits", "kortdatum", "2019-8-01", "2019801");
        row("day and month", "dagmanad", "2019-08-01", "1/8");
        row("day and month two digits", "dagmanad", "2019-10-10", "10/10");
        row("date and time", "dagmanad", "2019-12-24 18:00", "24/12");
        row("too short", "dagmanad", "2019-1-1", "");
        // Fewer than ten characters cannot hold a full date, so the answer is empty; longer texts
        // are read by their first ten, as the row with a time shows.
        row("nine characters", "dagmanad", "2019-01-1", "");
    }
    void dates() { runTextRoutine(); }

    void webbfeltext_data()
    {
        addTextColumns();
        row("request failed", "webbfeltext", "<h1>Request Failed</h1>", "Inget svar från efterfrågad Internetsida");
        row("authorization", "webbfeltext", "401 Authorization Required", "Behörighet för rutinen saknas");
        // The kind of error decides, not the place in the text: "Request Failed" wins although it
        // stands last.
        row("request failed wins", "webbfeltext", "Authorization Required; Request Failed",
            "Inget svar från efterfrågad Internetsida");
        // An empty answer means that no error page was recognised, so ordinary file content must
        // give one.
        row("a member file", "webbfeltext", "H;2019-08-01;S;", "");
    }
    void webbfeltext() { runTextRoutine(); }

    void webbfeltext2_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not found") << "<p>The requested URL was not found on this server.</p>"
                                   << "Filen saknas på www.example.se";
        // webbfeltext2 knows only the "not found" page. This page is one that webbfeltext reports,
        // so a caller who wants both messages has to ask both.
        QTest::newRow("other error page") << "Request Failed" << "";
        QTest::newRow("a member file") << "H;2019-08-01;S;" << "";
    }
    void webbfeltext2()
    {
        QFETCH(QString, answer);
        QTEST(::webbfeltext2(answer, QStringLiteral("www.example.se")), "expected");
    }

    void sqldatumOfDateAndText()
    {
        QCOMPARE(sqldatum(QDate(2014, 10, 6)), QStringLiteral("2014-10-06"));
        QCOMPARE(sqldatum(QVariant(QDate(2014, 10, 16))), QStringLiteral("2014-10-16"));
        // A text is cut to its date part, so a stored date with a time gives the same answer as a
        // plain date.
        QCOMPARE(sqldatum(QVariant(QStringLiteral("2014-10-16 12:30:00"))), QStringLiteral("2014-10-16"));
        QCOMPARE(sqldatum(QVariant()), QString());
    }

    // The short compares of the per-start look-ups answer as the library's own
    // compare: dates, codes, a shared text, texts that are a start of another,
    // characters outside Latin-1, and random texts of few letters.
    void exactTextAsTheLibraryCompares()
    {
        // The null and the empty text are both here because QString holds them equal, and the
        // short compares must do so too.
        QList<QString> texter = {QString(), QStringLiteral(""), QStringLiteral("2024-01-09"), QStringLiteral("2024-01-10"),
                                 QStringLiteral("2023-12-31"), QStringLiteral("2024-01-1"), QStringLiteral("S"),
                                 QStringLiteral("s"), QStringLiteral("BT"), QStringLiteral("Å"), QStringLiteral("\u20acx"),
                                 QStringLiteral("\u20ac"), QStringLiteral("v7"), QStringLiteral("v70")};
        QRandomGenerator slump(4711);
        for (int i = 0; i < 300; ++i) {
            QString t;
            // The lengths are 0 to 4 from ten characters, which makes equal texts and shared
            // beginnings frequent. The index stays below 10, so the terminating zero is never
            // picked.
            for (int n = int(slump.bounded(5)); n > 0; --n)
                t += QChar(u"0129-AZaÅ\u20ac"[slump.bounded(10)]);
            texter << t;
        }
        // Only the sign of a compare has a meaning; its size may differ between compareText and
        // QString::compare.
        const auto tecken = [](int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); };
        // Every text meets every other and itself in both orders, 314 times 314 pairs. Going
        // through the list as const keeps the loop from detaching it.
        for (const QString &a : std::as_const(texter)) {
            const QString delad = a; // the same characters, the same place
            QVERIFY(sameText(a, delad));
            for (const QString &b : std::as_const(texter)) {
                QCOMPARE(sameText(a, b), a == b);
                QCOMPARE(tecken(compareText(a, b)), tecken(a.compare(b)));
                QCOMPARE(textBefore(a, b), a < b);
            }
        }
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc file has to be
// included after the class, since the class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestUnitLib)
#include "tst_unitlib.moc"
