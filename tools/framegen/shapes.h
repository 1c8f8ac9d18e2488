#pragma once
// The solid shapes of the coupling's parts, each in its own frame.

#include "aabb.h"
#include "math.h"
#include "sdf.h"

namespace kov::framegen {

class Shape {
public:
    virtual ~Shape() = default;
    // Signed distance bound: negative inside the solid.
    virtual double distance(Vec3 p) const = 0;
    // Box that holds the whole solid.
    virtual Aabb bounds() const = 0;
};

class OuterBody final : public Shape {
public:
    OuterBody();
    double distance(Vec3 p) const override;
    Aabb bounds() const override;

private:
    sdf::SectorFold sectors_;
};

// One latch, lying in its pocket on the +x side of the body.
class Latch final : public Shape {
public:
    double distance(Vec3 p) const override;
    Aabb bounds() const override;
};

class CrossPin final : public Shape {
public:
    double distance(Vec3 p) const override;
    Aabb bounds() const override;
};

class ThreadedRing final : public Shape {
public:
    ThreadedRing();
    double distance(Vec3 p) const override;
    Aabb bounds() const override;

private:
    sdf::SectorFold sectors_;
};

class SlottedSleeve final : public Shape {
public:
    SlottedSleeve();
    double distance(Vec3 p) const override;
    Aabb bounds() const override;

private:
    sdf::SectorFold sectors_;
};

class InnerHousing final : public Shape {
public:
    double distance(Vec3 p) const override;
    Aabb bounds() const override;
};

// A pivot member: the one on the -x side, or its mirror image on +x.
class PivotMember final : public Shape {
public:
    enum class Side { Left, Right };
    explicit PivotMember(Side side) : mirror_(side == Side::Right ? -1.0 : 1.0) {}
    double distance(Vec3 p) const override;
    Aabb bounds() const override;

private:
    double mirror_; // -1 flips x
};

// Twin plates with two pins joining the ends of the pivot members.
class Link final : public Shape {
public:
    double distance(Vec3 p) const override;
    Aabb bounds() const override;
};

} // namespace kov::framegen
