-- A plume in a 2-D aquifer, 60 m along the flow and 40 m across, 1 m thick. Water enters on
-- the left (Darcy flux 1e-5 m/s, porosity 0.25, so 4e-5 m/s in the pores); over the strip
-- 10 m <= y <= 30 m it carries a solute at 1 mol/m3, elsewhere it is clean. A pumping well at
-- (25 m, 14 m) is held at zero. Dispersivities 1 m along and 0.1 m across the flow.
-- Results: C over the aquifer at 2e5 s (front near 8 m) and 6e5 s (the front has passed the well).

local nx, ny, size = 60, 40, 1.0
local darcyFlux, porosity = 1e-5, 0.25
local pore = darcyFlux / porosity
local alphaL, alphaT = 1.0, 0.1

local function node(i, j) return j * (nx + 1) + i + 1 end
local nodes, quads = {}, {}
for j = 0, ny do
  for i = 0, nx do nodes[#nodes + 1] = { i * size, j * size } end
end
for j = 0, ny - 1 do
  for i = 0, nx - 1 do
    for _, n in ipairs({ node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1) }) do
      quads[#quads + 1] = n
    end
  end
end
local function cell(i, j) return j * nx + i + 1 end
-- Borders of a quadrilateral: 1 bottom, 2 right, 3 top, 4 left.
local strip, clean, outlet = {}, {}, {}
for j = 0, ny - 1 do
  local y = (j + 0.5) * size
  local inlet = (y > 10 and y < 30) and strip or clean
  inlet[#inlet + 1] = cell(0, j); inlet[#inlet + 1] = 4
  outlet[#outlet + 1] = cell(nx - 1, j); outlet[#outlet + 1] = 2
end

model = {
  mesh = {
    unit = "m",
    nodes = nodes,
    cells = { { type = 4, nodes = quads } },
    borders = { strip = strip, clean = clean, outlet = outlet },
    nodeSets = { well = { node(25, 14) } },
  },
  physics = {
    type = "linear",
    name = "plume",
    -- No reaction: a 1 x 1 zero rate matrix.
    attributes = { reactionMatrix = { { 0 } } },
    properties = { {
      D = { { alphaL * pore, 0 }, { 0, alphaT * pore } },   -- m2/s, pore dispersion
      k = 1, phi = porosity, h = 1,
      v = { darcyFlux, 0 },                               -- m/s, Darcy flux
    } },
    stateVars = { C = 0 },
    bc = {
      -- The strip's end nodes are shared with the clean part: the later entry, the strip, wins.
      { type = "fixed concentration", borders = "clean", C = 0 },
      { type = "fixed concentration", borders = "strip", C = 1 },
      { type = "surface flux", borders = "outlet", q = 0 },
      { type = "node concentration", nodes = "well", C = 0 },
    },
  },
  time = { start = 0, stop = 6e5, step = 2.5e3, theta = 0.5, output = { 2e5, 6e5 } },
  output = "plume-well.csv",
}
