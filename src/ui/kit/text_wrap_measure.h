#pragma once

// TextWrapMeasure: wraps many texts of one font without laying each out at every width.
// Each text is cut once at its line-break opportunities, and a piece's width is the sum
// of its characters' advances and the kerning of each neighbouring pair, all shaped once
// per font (together, in one pass), so wrapping a text at a width is arithmetic. A text
// that such a sum would not describe (a script whose letters join, a combining mark, a
// glyph from a fallback font, a tab or a line separator, a piece wider than the line)
// has no plan and is left to QTextLayout.
//
// What has been shaped is kept per font (and screen resolution) for the thread, shared by
// every measure of that font: a card that makes a list per row shapes each character and
// pair once, not once per row.

#include <QtCore/QStringList>
#include <QtGui/QFont>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qm {

class TextWrapMeasure {
public:
    // The text from the end of the previous piece to `end`: `advance` wide without its
    // trailing spaces, its last glyph reaching `overhang` further, `trailingSpace` the
    // width of those spaces.
    struct Piece {
        int end = 0;
        double advance = 0;
        double overhang = 0;
        double trailingSpace = 0;
    };
    // A text's pieces, or none when it must be laid out by QTextLayout.
    using Pieces = std::optional<std::vector<Piece>>;

    explicit TextWrapMeasure(const QFont &font);

    std::vector<Pieces> measure(const QStringList &texts);
    // The number of characters on each line when the pieces are wrapped at `width` the
    // way QTextLayout wraps at word boundaries; none when a piece is wider than a line.
    static std::optional<std::vector<int>> lineLengths(const std::vector<Piece> &pieces, double width);
    // The width of the text on one line (its trailing spaces left out).
    static double oneLineWidth(const std::vector<Piece> &pieces);
    // The height of one line of the font, as QTextLayout gives it.
    double lineHeight() const;

private:
    struct Glyph {
        double advance = 0; // negative when the character does not add up
        double overhang = 0;
    };
    // What is known of one font.
    struct FontGlyphs {
        explicit FontGlyphs(const QFont &font);
        double spaceAdvance = 0;
        double lineHeight = 0;
        // A character's glyph; the kerning of a pair (first << 16 | second). Not a number
        // until shaped.
        std::unordered_map<char16_t, Glyph> characters;
        std::unordered_map<std::uint32_t, double> pairs;
    };
    static std::shared_ptr<FontGlyphs> glyphsFor(const QFont &font);

    // Notes the characters and pairs of `word` not seen before; false when one of its
    // characters does not add up.
    bool learn(QStringView word);
    void shapeLearned();
    double advance(QStringView word) const;

    QFont m_font;
    std::shared_ptr<FontGlyphs> m_glyphs;
    std::vector<char16_t> m_newCharacters;
    std::vector<std::uint32_t> m_newPairs;
};

} // namespace qm
