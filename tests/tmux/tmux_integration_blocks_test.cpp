#include "tmux/tmux_integration_files.h"
#include "tmux/tmux_integration_manager.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace TmuxIntegrationManager;
namespace Files = TmuxIntegrationFiles;

const QString block = QStringLiteral("# BEGIN quillmarsh\nsource-file ~/.quillmarsh/tmux-integration.conf\n# END quillmarsh");

TEST(TmuxIntegrationBlocks, RecognisesABlockByWholeTrimmedMarkerLinesInOrder)
{
    struct Case { QString text; bool managed; bool legacy; };
    const Case cases[] = {
        {block, true, false},
        {" \t# BEGIN quillmarsh\t \nx\n  # END quillmarsh  ", true, false},
        {"# BEGIN quillmarsh-hooks\nset -g x\n# END quillmarsh-hooks\n", false, true},
        {"# BEGIN quillmarsh-hooks\n# END quillmarsh-hooks\n" + block, true, true},
        // A marker followed by further words is an ordinary comment.
        {"# BEGIN quillmarsh now\n# END quillmarsh", false, false},
        // Half a block, or an end above its begin, is no block.
        {"# BEGIN quillmarsh\nset -g mouse on\n", false, false},
        {"# END quillmarsh\n# BEGIN quillmarsh\n", false, false},
        // A file saved with CRLF line ends.
        {"set -g a 1\r\n# BEGIN quillmarsh\r\nx\r\n# END quillmarsh\r\n", true, false},
        {"", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(hasBlock(c.text, Files::managedBeginMarker, Files::managedEndMarker), c.managed) << c.text.toStdString();
        EXPECT_EQ(hasBlock(c.text, Files::legacyBeginMarker, Files::legacyEndMarker), c.legacy) << c.text.toStdString();
    }
}

TEST(TmuxIntegrationBlocks, RemovesBlocksAndKeepsEverythingElse)
{
    struct Case { QString text; QString expected; };
    const Case cases[] = {
        {block + "\n", ""},
        {"set -g mouse on\n\n" + block + "\n\nbind r source-file ~/.tmux.conf\n",
         "set -g mouse on\n\n\nbind r source-file ~/.tmux.conf\n"},
        // Marker lines count trimmed; every other line keeps its own blanks.
        {"  set -g a 1\n\t# BEGIN quillmarsh \nx\n# END quillmarsh\t\n  set -g b 2", "set -g a 1\n  set -g b 2\n"},
        // Two blocks both go.
        {"a\n" + block + "\nb\n" + block + "\nc", "a\nb\nc\n"},
        // A begin with no end below it drops only its own line.
        {"set -g a 1\n# BEGIN quillmarsh\nset -g b 2\nset -g c 3\n", "set -g a 1\nset -g b 2\nset -g c 3\n"},
        {"a\n" + block + "\n# BEGIN quillmarsh\nb\n", "a\nb\n"},
        // An end above the begin is an ordinary line and the begin is a stray one.
        {"# END quillmarsh\nkeep\n# BEGIN quillmarsh\nalso keep\n", "# END quillmarsh\nkeep\nalso keep\n"},
        // The legacy markers are other markers.
        {"# BEGIN quillmarsh-hooks\nset-hook -g x y\n# END quillmarsh-hooks\n", "# BEGIN quillmarsh-hooks\nset-hook -g x y\n# END quillmarsh-hooks\n"},
        {"\n\n  \n", ""},
        // CRLF line ends: the block goes and the user's lines keep their carriage returns.
        {"set -g a 1\r\n# BEGIN quillmarsh\r\nx\r\n# END quillmarsh\r\nset -g b 2\r\n", "set -g a 1\r\nset -g b 2\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(removeBlock(c.text, Files::managedBeginMarker, Files::managedEndMarker), c.expected) << c.text.toStdString();
}

// Whatever start of the block a cut-short write left, install and removal leave the
// user's lines and nothing of ours but a whole block.
TEST(TmuxIntegrationBlocks, ABlockCutShortAtAnyPointIsReplacedWhole)
{
    const QString own = QStringLiteral("set -g mouse on\n");
    const QString written = block + u'\n';
    for (qsizetype length = 0; length <= written.size(); ++length) {
        const QString text = own + u'\n' + written.left(length);
        EXPECT_EQ(upsertManagedBlock(text), own + u'\n' + block + u'\n') << text.toStdString();
        EXPECT_EQ(removeManagedBlock(text), own) << text.toStdString();
        // A first install cut short holds nothing of the user's.
        EXPECT_EQ(removeManagedBlock(written.left(length)), "") << length;
    }
}

TEST(TmuxIntegrationBlocks, ABlockWithoutItsEndTakesOnlyItsOwnLines)
{
    struct Case { QString text; QString expected; };
    const Case cases[] = {
        // Lines the user added below a cut-short block stay; a start of one of our lines is
        // ours only as the text's last line, where a write cut short ends it.
        {"set -g a 1\n# BEGIN quillmarsh\nsource-file ~/.quillmarsh/tmux-integr\nset -g b 2\n",
         "set -g a 1\nsource-file ~/.quillmarsh/tmux-integr\nset -g b 2\n"},
        {"set -g a 1\n# BEGIN quillmarsh\nsource-file ~/.quillmarsh/tmux-integration.conf\n# END quill\nset -g b 2\n",
         "set -g a 1\n# END quill\nset -g b 2\n"},
        {"set -g a 1\n# BEGIN quillmarsh\nsource-file ~/.quillmarsh/tmux-integration.conf\n# END quill", "set -g a 1\n"},
        {"set -g a 1\n# BEGIN quillmarsh\nsource-file ~/.quillmarsh/tmux-integration.conf\r\nset -g b 2\r\n",
         "set -g a 1\nset -g b 2\r\n"},
        // Lines that are not ours, even after a whole line of ours, stay.
        {"# BEGIN quillmarsh\nset -g b 2\nsource-file ~/.quillmarsh/tmux-integration.conf\n",
         "set -g b 2\nsource-file ~/.quillmarsh/tmux-integration.conf\n"},
        {"# BEGIN quillmarsh\nsource-file ~/.tmux.local\n", "source-file ~/.tmux.local\n"},
        {"# BEGIN quillmarsh\nsource-file ~/.quillmarsh/tmux-integration.conf\nsource-file ~/.tmux.local\n",
         "source-file ~/.tmux.local\n"},
        // A comment that looks like the start of our marker is ours only where install
        // puts the block: the file's end, after a blank line.
        {"set -g a 1\n\n# BEGIN quill", "set -g a 1\n"},
        {"set -g a 1\n# BEGIN", "set -g a 1\n# BEGIN\n"},
        {"set -g a 1\n\n# BEGIN\n", "set -g a 1\n\n# BEGIN\n"},
        {"# BEGIN\nset -g a 1\n", "# BEGIN\nset -g a 1\n"},
        {"set -g a 1\n\n# my notes", "set -g a 1\n\n# my notes\n"},
        // A whole block is removed as before, the legacy one untouched.
        {"a\n" + block + "\nb\n", "a\nb\n"},
        {"# BEGIN quillmarsh-hooks\nx\n# END quillmarsh-hooks", "# BEGIN quillmarsh-hooks\nx\n# END quillmarsh-hooks\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(removeManagedBlock(c.text), c.expected) << c.text.toStdString();
}

TEST(TmuxIntegrationBlocks, UpsertEndsTheFileWithOneManagedBlockAndIsStable)
{
    struct Case { QString text; QString expected; };
    const Case cases[] = {
        {"", block + "\n"},
        {block + "\n", block + "\n"},
        {"set -g mouse on\nset -g history-limit 5000\n\n\n\n", "set -g mouse on\nset -g history-limit 5000\n\n" + block + "\n"},
        // A managed block in the middle moves to the end.
        {"a\n" + block + "\nb\n", "a\nb\n\n" + block + "\n"},
        // A legacy install is replaced; blank lines between the user's lines stay.
        {"\n\nset -g a 1\n\nset -g b 2\n# BEGIN quillmarsh-hooks\nset-hook -g after-select-pane 'run-shell x'\n"
         "# END quillmarsh-hooks\n\n",
         "set -g a 1\n\nset -g b 2\n\n" + block + "\n"},
        // A stray begin marker costs the user none of the lines below it.
        {"set -g a 1\n# BEGIN quillmarsh\nset -g b 2\n", "set -g a 1\nset -g b 2\n\n" + block + "\n"},
    };
    for (const auto &c : cases) {
        const QString once = upsertManagedBlock(c.text);
        EXPECT_EQ(once, c.expected) << c.text.toStdString();
        EXPECT_EQ(upsertManagedBlock(once), once) << c.text.toStdString();
    }
    EXPECT_EQ(upsertManagedBlock(u"").size(), 84);
}

} // namespace
} // namespace qm
