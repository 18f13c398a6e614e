#pragma once
#include <functional>
#include <vector>

// The component pack's unit loader: pack units register an initialisation and a finalisation
// routine; the module's start-up initialises them in registration order and its exit finalises
// them, last registered first, and forgets them.
class UnitsLoader {
public:
    static UnitsLoader &instance();

    void registerUnit(std::function<void()> initialize, std::function<void()> finalize);
    // Runs every initialisation routine not run yet, in registration order.
    void initialize();
    // Runs the finalisation routines of the initialised units, last first, and forgets every unit.
    void finalize();

private:
    struct Unit {
        std::function<void()> initialize;
        std::function<void()> finalize;
        bool initialized = false;
    };
    std::vector<Unit> units;
};
