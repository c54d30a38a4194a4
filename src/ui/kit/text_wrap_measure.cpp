/*
 * Works out where texts wrap by adding up cached glyph widths, without laying out each text.
 * measure() cuts texts at their break opportunities, learn() queues characters and neighbouring
 * pairs not seen before, and shapeLearned() shapes the whole queue in one layout. The resulting
 * pieces let oneLineWidth() and lineLengths() answer for different widths by arithmetic alone.
 * Glyph tables are shared by equal fonts within a thread, so a queued entry must be shaped before
 * anyone sums it. A text holding a character whose width does not simply add up gets no pieces.
 */
#include "ui/kit/text_wrap_measure.h"

#include <QtCore/QHash>
#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {

namespace {

// Marks an entry that is queued but not yet shaped. NaN is not less than 0, so learn() does not
// mistake it for a refused character, which is stored as -1.
constexpr double notShaped = std::numeric_limits<double>::quiet_NaN();

// Characters whose glyphs are placed one after another, each as wide alone as in a word
// but for the kerning of its neighbours.
bool addsUp(QChar character)
{
    // Refuses controls, the soft hyphen, halves of surrogate pairs and marks that combine with a
    // base. A line feed is among them, so a text containing one is not measured here.
    if (character.unicode() < 0x20 || character.unicode() == 0x7f || character.unicode() == 0xad
        || character.isSurrogate() || character.isMark())
        return false;
    const QChar::Category category = character.category();
    if (category == QChar::Separator_Line || category == QChar::Separator_Paragraph || category == QChar::Other_Format)
        return false;
    switch (character.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return true;
    // Other scripts may join or reorder their glyphs, as Arabic does, so single widths would not
    // add up to the word's.
    default:
        return false;
    }
}

std::uint32_t pairKey(QChar first, QChar second)
{
    // Order matters: "AV" gives 0x00410056 and "VA" gives 0x00560041. shapeLearned() unpacks the
    // halves the same way.
    return std::uint32_t(first.unicode()) << 16 | second.unicode();
}

struct ShapedWidth {
    double advance;
    double natural; // with the last glyph's overhang
};

// The widths of short texts, shaped in one layout, a text a line.
std::vector<ShapedWidth> shapedWidths(const QStringList &texts, const QFont &font)
{
    // The separator puts each text on its own line, so no text may contain one; addsUp() refuses
    // that character.
    QTextLayout layout(texts.join(QChar::LineSeparator), font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    std::vector<ShapedWidth> widths;
    widths.reserve(size_t(texts.size()));
    layout.beginLayout();
    for (const QString &text : texts) {
        QTextLine line = layout.createLine();
        // One column more than the text takes in the separator, so the next line starts at the
        // next text.
        line.setNumColumns(int(text.size()) + 1);
        widths.push_back(ShapedWidth{line.horizontalAdvance(), line.naturalTextWidth()});
    }
    layout.endLayout();
    return widths;
}

} // namespace

TextWrapMeasure::FontGlyphs::FontGlyphs(const QFont &font)
    : spaceAdvance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')))
{
    // Takes the height from a line laid out by QTextLayout, so it matches lines laid out that way.
    QTextLayout sample(QStringLiteral("x"), font);
    sample.beginLayout();
    QTextLine line = sample.createLine();
    line.setNumColumns(1);
    lineHeight = line.height();
    sample.endLayout();
}

std::shared_ptr<TextWrapMeasure::FontGlyphs> TextWrapMeasure::glyphsFor(const QFont &font)
{
    // Texts, not fonts, name the fonts kept: a font may not outlive the application, and
    // the table lives until the thread ends. Glyphs in points depend on the resolution.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QString key = font.key() + u'|' + font.families().join(u',') + u'|'
                        + QString::number(screen ? screen->logicalDotsPerInchY() : 0);
    // Few fonts are in use; a theme or screen change that makes many new ones starts over.
    constexpr size_t maxFonts = 64;
    // Being per thread, the table needs no lock. Measures of equal fonts on a thread fill and
    // reuse the same glyphs.
    thread_local QHash<QString, std::shared_ptr<FontGlyphs>> known;
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    // Clearing drops only this table's references; whoever holds a shared pointer to its glyphs
    // keeps them.
    if (size_t(known.size()) >= maxFonts)
        known.clear();
    return *known.insert(key, std::make_shared<FontGlyphs>(font));
}

TextWrapMeasure::TextWrapMeasure(const QFont &font) : m_font(font), m_glyphs(glyphsFor(font)) {}

double TextWrapMeasure::lineHeight() const
{
    return m_glyphs->lineHeight;
}

// Queues what is unknown in the word and returns false at the first character that cannot be
// summed. Characters queued before that point are still shaped later, so the shared table keeps no
// unshaped entry.
bool TextWrapMeasure::learn(QStringView word)
{
    const QFontMetricsF metrics(m_font);
    for (qsizetype index = 0; index < word.size(); ++index) {
        const QChar character = word[index];
        // Inserts only when absent, so a character is queued once however often it occurs, and a
        // refusal is remembered for later texts.
        auto [known, added] = m_glyphs->characters.try_emplace(character.unicode(), Glyph{notShaped, 0});
        if (added) {
            if (addsUp(character) && metrics.inFont(character))
                m_newCharacters.push_back(character.unicode());
            else
                known->second.advance = -1;
        }
        if (known->second.advance < 0)
            return false;
        if (index > 0 && m_glyphs->pairs.try_emplace(pairKey(word[index - 1], character), notShaped).second)
            m_newPairs.push_back(pairKey(word[index - 1], character));
    }
    return true;
}

void TextWrapMeasure::shapeLearned()
{
    if (m_newCharacters.empty() && m_newPairs.empty())
        return;
    // Characters go first, then pairs; the loops below read the widths back in the same order
    // through one running index.
    QStringList texts;
    texts.reserve(qsizetype(m_newCharacters.size() + m_newPairs.size()));
    for (char16_t character : m_newCharacters)
        texts.append(QString(QChar(character)));
    for (std::uint32_t pair : m_newPairs) {
        const QChar both[] = {QChar(char16_t(pair >> 16)), QChar(char16_t(pair & 0xffff))};
        texts.append(QString(both, 2));
    }
    const std::vector<ShapedWidth> widths = shapedWidths(texts, m_font);
    size_t next = 0;
    for (char16_t character : m_newCharacters) {
        const ShapedWidth &width = widths[next++];
        // The overhang is how far the last glyph reaches past its advance; a glyph that ends short
        // of it counts as 0.
        m_glyphs->characters[character] = Glyph{width.advance, std::max(0.0, width.natural - width.advance)};
    }
    for (std::uint32_t pair : m_newPairs) {
        auto &characters = m_glyphs->characters;
        // Stores only the kerning: if A and V are 7 wide each and "AV" is 13, the pair holds -1.
        // Both single advances must already be stored, which is why the characters are filled in
        // first.
        m_glyphs->pairs[pair] = widths[next++].advance - characters[char16_t(pair >> 16)].advance
                                - characters[char16_t(pair & 0xffff)].advance;
    }
    m_newCharacters.clear();
    m_newPairs.clear();
}

// Expects each character and pair of the word to have been learned and shaped. With the widths
// above, "AV" sums to 7 + 7 - 1 = 13.
double TextWrapMeasure::advance(QStringView word) const
{
    double sum = 0;
    for (qsizetype index = 0; index < word.size(); ++index) {
        sum += m_glyphs->characters.at(word[index].unicode()).advance;
        if (index > 0)
            sum += m_glyphs->pairs.at(pairKey(word[index - 1], word[index]));
    }
    return sum;
}

std::vector<TextWrapMeasure::Pieces> TextWrapMeasure::measure(const QStringList &texts)
{
    // A piece: its end and where its trailing spaces begin.
    struct Cut {
        int end;
        int wordEnd;
    };
    // An unset entry marks a text that cannot be summed. The cuts of all texts are gathered before
    // any widths are read, so one layout serves the whole batch.
    std::vector<std::optional<std::vector<Cut>>> cuts(size_t(texts.size()));
    for (qsizetype index = 0; index < texts.size(); ++index) {
        const QString &text = texts[index];
        std::vector<Cut> textCuts;
        bool addsUp = true;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
        qsizetype start = 0;
        while (addsUp && finder.toNextBoundary() != -1) {
            const qsizetype end = finder.position();
            // Boundaries that allow no break are skipped, but the end of the text always closes
            // the last piece.
            if (!(finder.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity) && end != text.size())
                continue;
            qsizetype wordEnd = end;
            // In "foo  bar" the first piece ends at 5 and its word at 3. The two spaces are kept
            // apart because they may hang past the line's edge.
            while (wordEnd > start && text[wordEnd - 1] == QLatin1Char(' '))
                --wordEnd;
            addsUp = learn(QStringView(text).sliced(start, wordEnd - start));
            textCuts.push_back(Cut{int(end), int(wordEnd)});
            start = end;
        }
        if (addsUp)
            cuts[size_t(index)] = std::move(textCuts);
    }
    // Must stand between the two passes: the second reads the advances that the first only queued.
    shapeLearned();

    std::vector<Pieces> measured;
    measured.reserve(cuts.size());
    for (qsizetype index = 0; index < texts.size(); ++index) {
        const auto &textCuts = cuts[size_t(index)];
        if (!textCuts) {
            measured.emplace_back(std::nullopt);
            continue;
        }
        const QStringView text(texts[index]);
        std::vector<Piece> pieces;
        pieces.reserve(textCuts->size());
        int start = 0;
        for (const Cut &cut : *textCuts) {
            const QStringView word = text.sliced(start, cut.wordEnd - start);
            // Only the word's last glyph can stick out at a line end; a piece made of spaces alone
            // has no such glyph.
            const double overhang = word.isEmpty() ? 0 : m_glyphs->characters.at(word.back().unicode()).overhang;
            pieces.push_back(Piece{cut.end, advance(word), overhang, (cut.end - cut.wordEnd) * m_glyphs->spaceAdvance});
            start = cut.end;
        }
        measured.emplace_back(std::move(pieces));
    }
    return measured;
}

// Spaces between pieces count, those after the last do not; without pieces the width is 0.
double TextWrapMeasure::oneLineWidth(const std::vector<Piece> &pieces)
{
    double width = 0;
    for (const Piece &piece : pieces)
        width += piece.advance + piece.trailingSpace;
    return pieces.empty() ? 0 : width - pieces.back().trailingSpace;
}

// Fills lines greedily. Three pieces ending at 4, 8 and 11, each 20 wide with a space of 5 after
// the first two, give lengths 8 and 3 at width 50: the second reaches 45, the third would reach
// 70. Without pieces the result is one line of length 0.
std::optional<std::vector<int>> TextWrapMeasure::lineLengths(const std::vector<Piece> &pieces, double width)
{
    std::vector<int> lengths;
    int lineStart = 0;
    int lineEnd = 0;
    double used = 0;
    for (const Piece &piece : pieces) {
        const double reach = piece.advance + piece.overhang;
        // Such a piece would have to be broken inside the word, which these sums cannot place, so
        // there is no answer.
        if (reach > width)
            return std::nullopt;
        if (lineEnd > lineStart && used + reach > width) {
            lengths.push_back(lineEnd - lineStart);
            lineStart = lineEnd;
            used = 0;
        }
        // The trailing space is added only after the test, so it can pass the edge without forcing
        // a break, yet it still pushes the next piece.
        used += piece.advance + piece.trailingSpace;
        lineEnd = piece.end;
    }
    // The last line is still open here. Lengths include trailing spaces, so together they add up
    // to the end of the last piece.
    lengths.push_back(lineEnd - lineStart);
    return lengths;
}

} // namespace qm
