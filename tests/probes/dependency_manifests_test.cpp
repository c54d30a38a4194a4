#include "probes/dependency_manifests.h"

#include "support/probe_record_printers.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::writeFile;

using NameVersion = std::pair<QString, QString>;

QList<NameVersion> namesAndVersions(const QList<DependencyEntry> &entries)
{
    QList<NameVersion> pairs;
    for (const DependencyEntry &entry : entries)
        pairs.append({entry.name, entry.version});
    return pairs;
}

TEST(DependencyManifests, AllManifestsInOrderWithoutDuplicates)
{
    const QString root = test::makeTempFolder("deps");
    writeFile(root + "/package.json", R"({
        "dependencies": {"react": "^18.2.0", "B": "1", "a": "2"},
        "devDependencies": {"react": "^18.3.0", "C": "3", "Rake": "dev"},
        "peerDependencies": "not an object"
    })");
    writeFile(root + "/Package.swift",
              "    .package(url: \"https://github.com/apple/swift-log.git\", from: \"1.5.0\"),\n");
    writeFile(root + "/requirements.txt", "requests==2.31.0\n");
    writeFile(root + "/pyproject.toml", "[project]\ndependencies = [\n  \"requests>=2\",\n  \"fastapi>=0.110\",\n]\n");
    writeFile(root + "/go.mod", "module example.com/app\n\nrequire github.com/pkg/errors v0.9.1\n");
    writeFile(root + "/Cargo.toml", "[dependencies]\nserde = \"1.0\"\n");
    writeFile(root + "/Gemfile", "gem 'rake', '13.0'\ngem 'Rake'\n");

    const QList<DependencyEntry> expected{
        {"npm", "a", "2", "package.json:dependencies"},
        {"npm", "B", "1", "package.json:dependencies"},
        {"npm", "C", "3", "package.json:devDependencies"},
        {"npm", "Rake", "dev", "package.json:devDependencies"},
        {"npm", "react", "^18.2.0", "package.json:dependencies"},
        {"swiftpm", "swift-log", "1.5.0", "Package.swift"},
        {"python", "requests", "2.31.0", "requirements.txt"},
        {"python", "fastapi", "fastapi>=0.110", "pyproject.toml"},
        {"go", "github.com/pkg/errors", "v0.9.1", "go.mod"},
        {"rust", "serde", "1.0", "Cargo.toml"},
        {"ruby", "rake", "13.0", "Gemfile"},
        {"ruby", "Rake", "", "Gemfile"},
    };
    EXPECT_EQ(loadDependencies(root, 80), expected);
    EXPECT_EQ(loadDependencies(root, 3), expected.mid(0, 3));
    EXPECT_TRUE(loadDependencies(test::makeTempFolder("none"), 80).isEmpty());
}

TEST(DependencyManifests, CapKeepsTheFirstEntriesInManifestOrder)
{
    const QString root = test::makeTempFolder("many");
    QByteArray requirements;
    QByteArray gems;
    for (int i = 0; i < 50; ++i) {
        requirements += "pkg" + QByteArray::number(i) + "==1.0\n";
        gems += "gem 'gem" + QByteArray::number(i) + "'\n";
    }
    writeFile(root + "/requirements.txt", requirements);
    writeFile(root + "/Gemfile", gems);
    writeFile(root + "/package.json", "{broken");
    const QList<DependencyEntry> entries = loadDependencies(root, 80);
    ASSERT_EQ(entries.size(), 80);
    EXPECT_EQ(entries[49].name, "pkg49");
    EXPECT_EQ(entries[79], (DependencyEntry{"ruby", "gem29", "", "Gemfile"}));
}

TEST(DependencyManifests, SwiftPackageLines)
{
    EXPECT_EQ(namesAndVersions(parseSwiftPackageContent(
                  u"let package = Package(\n"
                  "  dependencies: [\n"
                  "    .package(url: \"https://github.com/apple/swift-log.git\", from: \"1.5.0\"),\n"
                  "    .package(name: \"Named\", url: \"https://host/x/other\", exact: \"2.0.1\"),\n"
                  "    .package(url: \"https://host/x/edge.git\", branch: \"main\"),\n"
                  "    .package(path: \"../Local\"),\n"
                  "    .package(\n"
                  "      url: \"https://host/x/split.git\", from: \"9.9.9\"),\n"
                  "  ])\n")),
              (QList<NameVersion>{{"swift-log", "1.5.0"},
                                  {"Named", "2.0.1"},
                                  {"edge", "main"},
                                  {"package", ".package(path: \"../Local\"),"},
                                  {"package", ".package("}}));
}

TEST(DependencyManifests, RequirementsLines)
{
    EXPECT_EQ(namesAndVersions(parseRequirementsTxtContent(u"# pinned\nrequests == 2.31.0\n\n  flask>=2.0\t\nnumpy\n")),
              (QList<NameVersion>{{"requests", "2.31.0"}, {"flask>=2.0", ""}, {"numpy", ""}}));
}

TEST(DependencyManifests, PyprojectListsOnOneOrManyLines)
{
    struct Case {
        const char *what;
        QString toml;
        QList<NameVersion> expected;
    };
    const Case cases[] = {
        {"multi-line array",
         "[project]\nname = \"app\"\ndependencies = [\n  \"fastapi>=0.110\",\n  'uvicorn[standard]'\n]\n"
         "version = \"1.0\"\n",
         {{"fastapi", "fastapi>=0.110"}, {"uvicorn[standard]", "uvicorn[standard]"}}},
        {"one-line array: its items, and nothing of the lines after it",
         "[project]\ndependencies = [\"requests>=2\", \"pkg[a,b] ~= 1.0\"]\nrequires-python = \">=3.10\"\n"
         "readme = \"README.md\"\n",
         {{"requests", "requests>=2"}, {"pkg[a,b]", "pkg[a,b] ~= 1.0"}}},
        {"empty one-line array", "[project]\ndependencies = []\nlicense = \"MIT\"\n", {}},
        {"array opened with items on its first line",
         "dependencies = [\"first==1\",\n  \"second==2\",\n]\nother = 1\n",
         {{"first", "first==1"}, {"second", "second==2"}}},
        {"a table header ends an unclosed list",
         "dependencies = [\n  \"a\",\n[tool.other]\n\"b\",\n", {{"a", "a"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(namesAndVersions(parsePyprojectTomlContent(c.toml)), c.expected) << c.what;
}

TEST(DependencyManifests, GoModBlocksAndSingleRequires)
{
    EXPECT_EQ(namesAndVersions(parseGoModContent(u"module example.com/app\n\ngo 1.22\n\n"
                                                 "require (\n"
                                                 "\tgithub.com/a/one v1.2.3\n"
                                                 "\t// a comment\n"
                                                 "\tgolang.org/x/two v0.1.0 // indirect\n"
                                                 ")\n"
                                                 "require github.com/b/three v3.0.0\n"
                                                 "replace (\n"
                                                 "\tgithub.com/a/one => ../one\n"
                                                 ")\n")),
              (QList<NameVersion>{{"github.com/a/one", "v1.2.3"},
                                  {"golang.org/x/two", "v0.1.0"},
                                  {"github.com/b/three", "v3.0.0"}}));
}

TEST(DependencyManifests, CargoDependenciesTableOnly)
{
    EXPECT_EQ(namesAndVersions(parseCargoTomlContent(u"[package]\nname = \"app\"\n\n[dependencies]\n# comment\n"
                                                     "serde = { version = \"1.0\", features = [\"derive\"] }\n"
                                                     "tokio.workspace = true\n"
                                                     "bare-line\n"
                                                     "[dev-dependencies]\nmockall = \"0.12\"\n")),
              (QList<NameVersion>{{"serde", "1.0"}, {"tokio.workspace", "true"}}));
}

TEST(DependencyManifests, GemfileGemLines)
{
    EXPECT_EQ(namesAndVersions(parseGemfileContent(u"source 'https://rubygems.org'\n"
                                                   "gem \"rails\", \"~> 7.1\"\n"
                                                   "gem 'puma'\n"
                                                   "group :test do\n"
                                                   "  gem 'rspec', '>= 3'\n"
                                                   "end\n"
                                                   "gem rails_without_quotes\n")),
              (QList<NameVersion>{{"rails", "~> 7.1"}, {"puma", ""}, {"rspec", ">= 3"}}));
}

TEST(DependencyManifests, FirstMatchOfBrokenPatternIsNothing)
{
    EXPECT_EQ(firstMatch("(unclosed", "unclosed"), std::nullopt);
    EXPECT_EQ(firstMatch("a(x)?b", "ab"), std::nullopt);
    EXPECT_EQ(firstMatch("v(\\d+)", "v12 v3"), "12");
}

} // namespace
} // namespace qm
