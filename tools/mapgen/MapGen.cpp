// mapgen: writes level maps with the game's level generator.
//
//   mapgen [--rows FILE] [--out DIR] [--levels 1,4-6] [--verbose]
//
// Reads the rows (default: the game's data/levels.json), lays out each level asked for (default: all) from
// its row and seed and writes DIR/Map<n>.tmj (default DIR: the game's maps folder), one line a level:
// "Map<n>.tmj  (seed S, attempt A)"; with --verbose also why earlier attempts were thrown away. Exits 0
// when every level was written, 1 when a level could not be made or written, 2 on a bad command line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/content/maps/LevelGenerator.h"
#include "game/content/maps/LevelRows.h"

namespace {

using game::content::LevelGenerator;
using game::content::LevelRows;

int Usage(const std::string& why) {
    std::cerr << "mapgen: " << why << "\nusage: mapgen [--rows FILE] [--out DIR] [--levels 1,4-6] [--verbose]\n";
    return 2;
}

// "1,4-6" as level numbers; false when it is not such a list.
bool ParseLevels(const std::string& text, std::set<int>& out) {
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        const std::size_t dash = part.find('-');
        try {
            std::size_t used = 0;
            const int a = std::stoi(part.substr(0, dash), &used);
            const int b = dash == std::string::npos ? a : std::stoi(part.substr(dash + 1));
            if (used != (dash == std::string::npos ? part.size() : dash) || a < 1 || b < a) {
                return false;
            }
            for (int n = a; n <= b; ++n) {
                out.insert(n);
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    return !out.empty();
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return static_cast<bool>(in);
}

}  // namespace

int main(int argc, char** argv) {
    std::string rowsFile = std::string(LURKABOUT_ASSETS) + "/data/levels.json";
    std::string outDir = std::string(LURKABOUT_ASSETS) + "/maps";
    std::set<int> wanted;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--rows" && hasValue) {
            rowsFile = argv[++i];
        } else if (a == "--out" && hasValue) {
            outDir = argv[++i];
        } else if (a == "--levels" && hasValue) {
            if (!ParseLevels(argv[++i], wanted)) {
                return Usage("--levels needs a list like 1,4-6");
            }
        } else if (a == "--verbose") {
            verbose = true;
        } else {
            return Usage("unknown or incomplete option " + a);
        }
    }
    std::string text;
    if (!ReadFile(rowsFile, text)) {
        std::cerr << "mapgen: cannot read " << rowsFile << "\n";
        return 1;
    }
    const LevelRows rows = LevelRows::Parse(text, rowsFile);
    if (!rows) {
        std::cerr << "mapgen: " << rows.error << "\n";
        return 1;
    }
    for (int n : wanted) {
        if (n > static_cast<int>(rows.rows.size())) {
            return Usage("there is no level " + std::to_string(n) + " in " + rowsFile);
        }
    }
    for (const auto& row : rows.rows) {
        if (!wanted.empty() && wanted.count(row.level) == 0) {
            continue;
        }
        const auto level = LevelGenerator::Generate(row);
        if (!level) {
            std::cerr << "mapgen: " << level.error << "\n";
            return 1;
        }
        const std::string name = "Map" + std::to_string(row.level) + ".tmj";
        std::ofstream out(outDir + "/" + name, std::ios::binary | std::ios::trunc);
        out << level.text;
        if (!out.flush()) {
            std::cerr << "mapgen: cannot write " << outDir << "/" << name << "\n";
            return 1;
        }
        std::cout << name << "  (seed " << row.seed << ", attempt " << level.attempt << ")\n";
        if (verbose) {
            for (const auto& [why, count] : level.rejects) {
                std::printf("    %4d x %s\n", count, why.c_str());
            }
        }
    }
    return 0;
}
