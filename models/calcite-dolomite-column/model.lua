-- A 0.5 m column of calcite flushed with a magnesium chloride water (the calcite-dolomite
-- benchmark of Engesgaard and Kipp, 1992): calcite dissolves behind the front, dolomite forms
-- where the magnesium meets the calcite and dissolves again once the calcite is gone.
-- 50 cells of 1 cm; Darcy flux q = 3e-6 m/s through porosity 0.32 (pore velocity 9.375e-6 m/s),
-- dispersivity 0.0067 m; PHREEQC equilibrium with calcite and dolomite at every node, by the
-- "iphreeqc" reaction model. Species of "C" (mol/m3): Ca, Cl, Mg, C, Fe, Na, then the H+
-- activity. Every node keeps its PHREEQC files (calcite<node>.sel, reaction<node>.dmp) in the
-- working directory.

local cells, length, width = 50, 0.5, 0.01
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
local shift = length / cells * porosity / darcyFlux   -- one cell of pore water: 1066.67 s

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
      -- pore water in equilibrium with calcite: Ca and C 1.23e-4 mol/L, pH 9.91 (alkalinity 2 Ca)
      Temp = 25, pH = 9.91, Pe = 4, Dw = 1, Mw = 1, Alk = 2.46e-4,
      Ca = 1.23e-4, Cl = 0, Mg = 0, C = 1.23e-4, Fe = 0, Na = 0,
      -- calcite 1.220625e-4 mol per kg of pore water, no dolomite; both at saturation index 0
      nEcal = 1.220625e-4, SIcal = 0, nEdol = 0, SIdol = 0,
      nCal = 0, nDol = 0, SrCal = 0, Srdol = 0,
      Porosity = porosity,
    },
    properties = { { D = dispersivity * darcyFlux / porosity, k = 1, phi = porosity, h = 1, v = { darcyFlux, 0 } } },
    stateVars = { C = { 0, 0, 0, 0, 0, 0, 0 } },
    nodeAttributes = {
      IonSol = { 0, 0, 0, 0, 0, 0, 0 }, SIndex = { 0, 0 }, pH = { 7 }, EqRxn = { 0, 0, 0, 0 },
      Mineral = { 0, 0, 0, 0 }, poroM = { porosity, 1e-12, 1 }, KinCtr = { 0 },
    },
    gaussAttributes = { Mm = { 0, 0, 0, 0 } },
    bc = {
      -- 1 mmol/L MgCl2 at pH 7 (H+ 1e-7). In the column the pH follows from the charge
      -- balance in the chemistry: the transported H+ only gives PHREEQC a starting pH at each
      -- node, and the Ca, Mg, Cl and C profiles are the same for any inflow H+ from 1e-14 to 0.1.
      { type = "fixed concentration", borders = "inlet", C = { 0, 2, 1, 0, 0, 0, 1e-7 } },
      { type = "surface flux", borders = "outlet", q = { 0, 0, 0, 0, 0, 0, 0 } },
    },
  },
  time = { start = 0, stop = 20 * shift, step = shift / 2, theta = 0.5, output = { 10 * shift, 20 * shift } },
  output = "calcite-dolomite-column.csv",
}
