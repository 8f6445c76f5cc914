-- A 0.5 m column of calcite flushed with a magnesium chloride water (the calcite-dolomite
-- benchmark of Engesgaard and Kipp, 1992): calcite dissolves behind the front, dolomite forms
-- where the magnesium meets the calcite and dissolves again once the calcite is gone.
-- 50 cells of 1 cm; Darcy flux q = 3e-6 m/s through porosity 0.32 (pore velocity 9.375e-6 m/s),
-- dispersivity 0.0067 m; PHREEQC equilibrium with calcite and dolomite at every node, by the
-- "iphreeqc" reaction model. Species of "C" (mol/m3): Ca, Cl, Mg, C, Fe, Na, then the H+
-- activity. Every node keeps its PHREEQC files (calcite<node>.sel, reaction<node>.dmp) in the
-- working directory.
--
-- The water enters by flux, as from a pump: the inlet border takes q c_in ("third kind
-- boundary" { 0, 0, q c_in }), the outlet lets the water leave with its solute. One step is a
-- quarter of a shift (a shift: the time the pore water takes to cross a cell of 1 cm); the
-- profiles are written at 10 and 20 shifts.
-- A script may set the globals columnCells (50), stepsPerShift (4) and columnShifts (20) before
-- running this file, for refinement studies; the shift stays that of a 1 cm cell.

local cells, length, width = columnCells or 50, 0.5, 0.01
local nodes, quads = {}, {}
for j = 0, 1 do
  for i = 0, cells do
    nodes[#nodes + 1] = { i * length / cells, j * width }
  end
end
for i = 1, cells do
  local a, b = i, i + 1
  local c, d = b + cells + 1, a + cells + 1
  for _, n in ipairs({ a, b, c, d }) do quads[#quads + 1] = n end
end

local porosity, darcyFlux, dispersivity = 0.32, 3e-6, 0.0067
local shift = 0.01 * porosity / darcyFlux   -- one cell of pore water: 1066.67 s
local step = shift / (stepsPerShift or 4)
local shifts = columnShifts or 20

-- 1 mmol/L MgCl2 at pH 7 (H+ 1e-7), in the order of "C". In the column the pH follows from the
-- charge balance in the chemistry: the transported H+ only gives PHREEQC a starting pH.
local inflow = { 0, 2, 1, 0, 0, 0, 1e-7 }
local inflowFlux = {}
for k, c in ipairs(inflow) do inflowFlux[k] = darcyFlux * c end
local zeros = { 0, 0, 0, 0, 0, 0, 0 }

model = {
  mesh = {
    nodes = nodes,
    cells = { { type = 4, nodes = quads } },
    borders = { inlet = { 1, 4 }, outlet = { cells, 2 } },
  },
  physics = {
    type = "iphreeqc",
    name = "calcite-dolomite column",
    attributes = {
      iPhreeqcDataBase = "../../geochem/database/kavra_carbonate.dat",
      reactionType = "equilibrium",
      -- pore water in equilibrium with calcite: Ca and C 1.23e-4 mol/L; an alkalinity of 2 Ca
      -- is the charge balance, so pH 9.91 is only the starting guess
      Temp = 25, pH = 9.91, Pe = 4, Dw = 1, Mw = 1, Alk = 2.46e-4,
      Ca = 1.23e-4, Cl = 0, Mg = 0, C = 1.23e-4, Fe = 0, Na = 0,
      -- calcite 1.220625e-4 mol per kg of pore water, no dolomite; both at saturation index 0
      nEcal = 1.220625e-4, SIcal = 0, nEdol = 0, SIdol = 0,
      nCal = 0, nDol = 0, SrCal = 0, Srdol = 0,
      Porosity = porosity,
    },
    properties = { { D = dispersivity * darcyFlux / porosity, k = 1, phi = porosity, h = 1, v = { darcyFlux, 0 } } },
    stateVars = { C = zeros },
    nodeAttributes = {
      IonSol = { 0, 0, 0, 0, 0, 0, 0 }, SIndex = { 0, 0 }, pH = { 7 }, EqRxn = { 0, 0, 0, 0 },
      Mineral = { 0, 0, 0, 0 }, poroM = { porosity, 1e-12, 1 }, KinCtr = { 0 },
    },
    gaussAttributes = { Mm = { 0, 0, 0, 0 } },
    bc = {
      { type = "third kind boundary", borders = "inlet", ["C-q"] = { zeros, zeros, inflowFlux } },
      { type = "surface flux", borders = "outlet", q = zeros },
    },
  },
  time = { start = 0, stop = shifts * shift, step = step, theta = 0.5, output = { shifts / 2 * shift, shifts * shift } },
  output = { file = "calcite-dolomite-column.csv", nodeAttributes = { "pH", "EqRxn" } },
}
