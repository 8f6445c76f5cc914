#pragma once

// How a flux condition at one point of the boundary widens [low, high], the range of
// concentrations that the transport keeps. The condition lets in, per unit area,
//
//   given - advective (v . n) c + dispersive phi (D grad c) . n
//
// v the Darcy flux and n the outward normal. Water that enters (v . n < 0) where neither weight
// is used brings the concentration given / -(v . n): a flux inlet's own concentration. With
// the advective weight 1 alone the water takes the concentration it finds, and a given flux
// adds (or takes) solute that no concentration bounds. Other weights bound nothing.
namespace InflowBounds {

void widen(double given, double advective, double dispersive, double outflow, double& low, double& high);

// Both ends unbounded.
void unbound(double& low, double& high);

} // namespace InflowBounds
