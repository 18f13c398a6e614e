/*
 * Keeps one shared list of units, whose initialized flag links the two passes: finalize() skips a
 * unit that initialize() never reached.
 */
#include "library/UnitsLoader.h"

UnitsLoader &UnitsLoader::instance()
{
    static UnitsLoader loader;
    return loader;
}

void UnitsLoader::registerUnit(std::function<void()> initialize, std::function<void()> finalize)
{
    units.push_back({std::move(initialize), std::move(finalize), false});
}

void UnitsLoader::initialize()
{
    for (Unit &unit : units) {
        if (unit.initialized)
            continue;
        // Set before the call: a routine that throws is not run again, yet its unit is still
        // finalised.
        unit.initialized = true;
        if (unit.initialize)
            unit.initialize();
    }
}

void UnitsLoader::finalize()
{
    for (auto unit = units.rbegin(); unit != units.rend(); ++unit) {
        if (unit->initialized && unit->finalize)
            unit->finalize();
    }
    units.clear();
}
