/*
 * Compares what a gem is worth in coins across the places that give or take gems. BuildGemValues
 * lists the prices, takes the rewarded video's rate as the reference, then records a fault for
 * each price too far from it and for a bigger pack with a worse rate than the one before.
 * PrintGemValues writes the list, the faults and a closing verdict.
 */
#include "tools/GemValues.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "content/CarCatalog.h"

GemValues BuildGemValues(const CarCatalog& cars, const GemPriceList& w) {
    GemValues g;
    // A video pays either; the rate the rest is held to.
    g.prices.push_back({"rewarded video", w.videoGems, w.videoCoins,
                        std::to_string(w.videoGems) + " gem(s) or " + std::to_string(w.videoCoins) + " coins a video"});
    // Read while the video is still the last entry; pushing another price first would change the
    // reference.
    g.reference = g.prices.back().CoinsPerGem();
    const char* packNames[] = {"store pack one", "store pack two", "store pack three", "store pack four"};
    for (int i = 0; i < 4; ++i) {
        const GemPriceList::Pack& p = w.packs[i];
        g.prices.push_back({packNames[i], p.gems, p.coins, "gems given for coins"});
    }
    for (const CarDef& c : cars.cars) {
        if (c.unlock.owned || c.unlock.gems <= 0) continue;
        // A car sold for gems alone has no coin price to weigh them against
        // (its videos are an offer of their own): shown, not compared.
        if (c.unlock.coins > 0)
            g.prices.push_back({"car " + c.name, c.unlock.gems, c.unlock.coins, "sold for coins or gems"});
        else
            g.prices.push_back({"car " + c.name, c.unlock.gems, 0, "sold for gems only: no coin price to compare"});
    }
    // The help in play has no coin price of its own: a gem spent there is the
    // gem a video pays, so its cost in videos is checked whole.
    g.prices.push_back({"+" + std::to_string(static_cast<int>(w.addTimeSeconds)) + " s in play", w.addTimeGems,
                        static_cast<int64_t>(std::llround(static_cast<double>(w.addTimeGems) / w.videoGems)) * w.videoCoins,
                        "as many videos' coins as its gems"});
    g.prices.push_back({"skip a checkpoint", w.skipGems,
                        static_cast<int64_t>(std::llround(static_cast<double>(w.skipGems) / w.videoGems)) * w.videoCoins,
                        "as many videos' coins as its gems"});

    char buf[200];
    for (const GemPrice& p : g.prices) {
        // Zero coins marks a place without a coin price, such as a car sold for gems only.
        if (p.coins == 0) continue;
        const double v = p.CoinsPerGem();
        // The tolerance is relative: with a reference of 500 and a tolerance of 0.1, rates from
        // 450 to 550 pass, and the 1e-9 keeps rounding from failing one right at the limit. A
        // reference of 0 or less faults every priced place before the division is reached.
        if (g.reference <= 0 || std::fabs(v / g.reference - 1.0) > g.tolerance + 1e-9) {
            std::snprintf(buf, sizeof buf, "%s: %.0f coins a gem, not within %.0f %% of %.0f", p.place.c_str(), v,
                          g.tolerance * 100, g.reference);
            g.faults.push_back(buf);
        }
    }
    for (int i = 1; i < 4; ++i) {
        const GemPriceList::Pack &a = w.packs[i - 1], &b = w.packs[i];
        const double va = static_cast<double>(a.coins) / a.gems, vb = static_cast<double>(b.coins) / b.gems;
        // Separate from the tolerance, so a pack near the reference can still fail here: 10 gems
        // for 5000 coins, then 20 for 9000, drops from 500 to 450 a gem. Equal rates pass, and a
        // pack with no more gems than the one before is not compared.
        if (b.gems > a.gems && vb < va) {
            std::snprintf(buf, sizeof buf, "%s (%d gems) gives %.0f coins a gem, less than %s (%d gems) at %.0f",
                          packNames[i], b.gems, vb, packNames[i - 1], a.gems, va);
            g.faults.push_back(buf);
        }
    }
    return g;
}

void PrintGemValues(const GemValues& g, std::ostream& out) {
    char buf[240];
    out << "what a gem is worth, wherever one is bought or spent:\n";
    std::snprintf(buf, sizeof buf, "  %-20s %6s %9s %13s  %s\n", "place", "gems", "coins", "coins a gem", "how");
    out << buf;
    for (const GemPrice& p : g.prices) {
        // Dashes keep a missing coin price from reading as a price of 0.
        if (p.coins == 0)
            std::snprintf(buf, sizeof buf, "  %-20s %6lld %9s %13s  %s\n", p.place.c_str(), static_cast<long long>(p.gems),
                          "-", "-", p.note.c_str());
        else
            std::snprintf(buf, sizeof buf, "  %-20s %6lld %9lld %13.0f  %s\n", p.place.c_str(),
                          static_cast<long long>(p.gems), static_cast<long long>(p.coins), p.CoinsPerGem(), p.note.c_str());
        out << buf;
    }
    for (const std::string& f : g.faults) out << "  DISAGREES: " << f << "\n";
    std::snprintf(buf, sizeof buf, "%s: one gem is worth %.0f coins, every place within %.0f %%, bigger packs no worse\n",
                  g.agree() ? "gems agree" : "gems disagree", g.reference, g.tolerance * 100);
    out << buf;
}
