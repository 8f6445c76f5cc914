
--
-- Check private attributes used to define a mesh
-- If a required field is missing or contains invalid values, 
-- an error is raised by calling error().
--
function CheckFacetGridAttributes(mesh, meshType, skipGhostNodesWarn)
  -- Lets call the standard mesh checking routine
  Kavra.KavraMeshPlugin.CheckKavraMeshAttributes(mesh, meshType, skipGhostNodesWarn)
end
