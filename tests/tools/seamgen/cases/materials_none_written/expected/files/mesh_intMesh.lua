local mesh_groups_elements ={ } 
return mesh_groups_elements 
