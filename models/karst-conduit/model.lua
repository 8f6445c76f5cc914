-- A karst conduit: 200 m of pipe, 5 cm wide, dipping 30 degrees, made of 100 pipe cells in 3-D.
-- Fresh water enters at the top; the conduit wall dissolves into it with the two-regime law
-- (first order below Cs, the fourth-power law above), so the dissolved concentration grows
-- towards the equilibrium value Ceq along the flow.

local cells, length = 100, 200.0
local dip = math.rad(30)
local t = { math.cos(dip) * 0.8, math.cos(dip) * 0.6, -math.sin(dip) }   -- unit vector of the conduit
local nodes, lines = {}, {}
for i = 0, cells do
  local s = i * length / cells
  nodes[#nodes + 1] = { s * t[1], s * t[2], s * t[3] }
end
for i = 1, cells do
  lines[#lines + 1] = i
  lines[#lines + 1] = i + 1
end

local speed = 1e-3   -- m/s along the conduit

model = {
  mesh = { nodes = nodes, cells = { { type = 0, nodes = lines } } },
  physics = {
    type = "pipeNonLinearReaction",
    name = "conduit",
    properties = { {
      D = 1e-9, k = 1, phi = 1, Dp = 0.05,
      v = { speed * t[1], speed * t[2], speed * t[3] },
      Cs = 1.2, Ko = 2e-7, Ceq = 2.0, m = 1,     -- mol/m3, mol/(m2.s), mol/m3
    } },
    stateVars = { C = 0 },
    bc = {
      { type = "fixed concentration / cell", cells = { { cell = 1, Cells_Node = 0, C = 0 } } },
      { type = "surface flux / cell", cells = { { cell = cells, Cells_Node = 1, q = 0 } } },
    },
  },
  time = { start = 0, stop = 4e5, step = 2000, theta = 1, output = { 1e5, 4e5 } },
  output = "karst-conduit.csv",
}
