#include "WaylandOutputs.h"

#include <algorithm>

namespace kov::wayland {

void Outputs::Add(wl_output* output, std::uint32_t name)
{
    auto entry = std::make_unique<Entry>(Entry{WlOutput(output), name});
    wl_output_add_listener(output, &Listener, entry.get());
    entries_.push_back(std::move(entry));
}

void Outputs::Remove(std::uint32_t name)
{
    std::erase_if(entries_, [name](const std::unique_ptr<Entry>& entry) { return entry->name == name; });
}

void Outputs::Scale(void* data, wl_output*, std::int32_t factor) noexcept
{
    // Pictures and the edge are made at the scale: beyond the largest a screen has, their
    // sizes would only grow towards overflow.
    static_cast<Entry*>(data)->scale = std::clamp(factor, 1, MaximumScale);
}

int Outputs::ScaleOf(const std::set<wl_output*>& outputs) const
{
    int scale = 1;
    for (const auto& entry : entries_) {
        if (outputs.contains(entry->output.get())) {
            scale = std::max(scale, entry->scale);
        }
    }
    return scale;
}

int Outputs::LargestScale() const
{
    int scale = 1;
    for (const auto& entry : entries_) {
        scale = std::max(scale, entry->scale);
    }
    return scale;
}

} // namespace kov::wayland
